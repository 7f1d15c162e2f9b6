// Announcements of AppNotificationService: polls, the event stream, pictures and push messages shown.
#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/files.h"
#include "app/core/http_client.h"
#include "app/core/log.h"
#include "app/services/api_service.h"
#include "app/services/app_notification_service.h"
#include "platform/platform_error.h"
#include "platform/plugin_registry.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

namespace vorlan {
namespace {

using std::chrono::seconds;
// poll() appends to this list as it shows announcements, so the oldest ids stand first. Trimming
// from the front depends on that order.
const QString kShownIdsKey = QStringLiteral("vorlan_shown_notification_ids");
// The newest ids kept; a backend repeats only its latest few.
constexpr qsizetype kShownIdsKept = 200;
// Second candidate in showNotificationWithFallbackIcon(), tried after the first icon was refused
// as invalid.
const QString kFallbackIcon = QStringLiteral("ic_stat_vorlan");
// A banner picture is a few hundred kilobytes; the notification server, not this app, decodes it.
constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

// The marker may stand in the error's text or in its code, in either case, so both are lower-cased
// and joined. The space keeps the end of one and the start of the other from forming the marker
// together.
bool isInvalidIcon(const platform::PlatformError &error) {
    const QString message =
        QString::fromUtf8(error.what()).toLower() + QLatin1Char(' ') + error.code().toLower();
    return message.contains(QLatin1String("invalid_icon"));
}

// Schemes such as file: or data: are refused, and so is a web scheme without a host.
bool isWebAddress(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Microseconds since the epoch, never the same twice in a run: two pictures of one millisecond
// must not share a file.
qint64 uniqueMicroseconds(const Clock &clock) {
    static qint64 last = 0;
    // With the clock at 1000 ms the first call gives 1000000 and a second in the same millisecond
    // 1000001. If the clock is set back, the count goes on from the last value.
    last = std::max(last + 1, clock.currentTime().toMSecsSinceEpoch() * 1000);
    return last;
}

} // namespace

// The awaited steps have bounds of 3, 5 and 8 seconds, 16 in all. The stream is started detached
// because its task lasts as long as the connection, and awaiting it would keep the timer from
// starting.
QCoro::Task<void> AppNotificationService::startPolling(ApiService *api) {
    m_api = api;
    QCoro::Task<void> initializing = initialize();
    co_await withTimeout(std::move(initializing), seconds(3), *m_clock);
    QCoro::Task<void> worker = initializeBackgroundWorker();
    co_await withTimeout(std::move(worker), seconds(5), *m_clock);
    QCoro::Task<void> polling = poll(api);
    co_await withTimeout(std::move(polling), seconds(8), *m_clock);
    runDetached(connectRealtimeStream(api), QStringLiteral("[notif] realtime stream"));
    // A second call must not start a second timer. The running one reads m_api at each tick, so it
    // goes on with the api set above.
    if (!m_pollRun)
        startPollTimer();
}

// One round without time bounds and without the timer. It leaves m_api alone, so the timer's ticks
// keep the api given to startPolling().
QCoro::Task<void> AppNotificationService::pollNow(ApiService *api) {
    QCoro::Task<void> worker = initializeBackgroundWorker();
    co_await std::move(worker);
    QCoro::Task<void> initializing = initialize();
    co_await std::move(initializing);
    QCoro::Task<void> polling = poll(api);
    co_await std::move(polling);
    runDetached(connectRealtimeStream(api), QStringLiteral("[notif] realtime stream"));
}

// m_pollRun is both the context object handed to the clock's repeat and the mark by which
// startPolling() sees that the timer exists.
void AppNotificationService::startPollTimer() {
    m_pollRun = std::make_unique<QObject>();
    m_clock->repeat(seconds(8), *m_pollRun, [this] {
        // m_api is read at each tick, not captured, so a null api only makes the tick idle.
        if (!m_api)
            return;
        runDetached(poll(m_api), QStringLiteral("[notif] poll"));
        // connectRealtimeStream() clears the subscription when its stream ends, so a lost stream
        // is opened again at the next tick, about 8 seconds later at most.
        if (!m_realtimeSubscription)
            runDetached(connectRealtimeStream(m_api), QStringLiteral("[notif] realtime stream"));
    });
}

// Ticks, stream events and pollNow() may all call this while a round is suspended. A second caller
// returns at once and does not wait for the first one's result. Failures are logged, not thrown,
// so callers can't tell a failed round from an empty one.
QCoro::Task<void> AppNotificationService::poll(ApiService *api) {
    if (m_isPolling || !api)
        co_return;
    // Set before the first co_await, as another caller can get in as soon as this coroutine is
    // suspended.
    m_isPolling = true;
    try {
        QCoro::Task<QList<AppNotification>> pendingTask =
            api->getPendingAppNotifications(m_lastSeenNotificationId);
        QList<AppNotification> list = co_await std::move(pendingTask);
        // With nothing pending, the single latest announcement is asked for. It passes through the
        // same check against the shown ids as the others.
        if (list.isEmpty()) {
            QCoro::Task<std::optional<AppNotification>> latestTask =
                api->getLatestAppNotification(m_lastSeenNotificationId);
            const std::optional<AppNotification> latest = co_await std::move(latestTask);
            if (latest)
                list.append(*latest);
        }
        std::optional<QString> lastShown;
        // A backend that ignores `after` answers with what was shown already: shown once is enough.
        QStringList shownIds =
            m_prefs ? m_prefs->getStringList(kShownIdsKey).value_or(QStringList()) : QStringList();
        // The loop only appends to shownIds, so a changed size is enough to tell that the list
        // must be written again.
        const qsizetype shownBefore = shownIds.size();
        for (const AppNotification &announcement : list) {
            // Blank ids can't be told apart, so an announcement without an id is neither skipped
            // here nor remembered below.
            if (!announcement.id().trimmed().isEmpty() && shownIds.contains(announcement.id()))
                continue;
            // Caught for each announcement, so one that fails does not hold back those after it.
            // Its id stays out of shownIds, and a later round that receives it again tries again.
            try {
                QCoro::Task<void> showing = show(announcement);
                co_await std::move(showing);
                // Set only after show() succeeded. Announcements that were skipped or failed do
                // not move the last-seen mark.
                lastShown = announcement.id();
                if (!announcement.id().trimmed().isEmpty())
                    shownIds.append(announcement.id());
            } catch (...) {
                logLine(QStringLiteral("[notif] show failed for ") + announcement.id() +
                        QStringLiteral(": ") + errorText(std::current_exception()));
            }
        }
        if (m_prefs && shownIds.size() != shownBefore) {
            // With 205 ids, mid(5) drops the five oldest and keeps the newest 200.
            if (shownIds.size() > kShownIdsKept)
                shownIds = shownIds.mid(shownIds.size() - kShownIdsKept);
            QCoro::Task<bool> remembering = m_prefs->setStringList(kShownIdsKey, shownIds);
            co_await std::move(remembering);
        }
        // A blank id would wipe the mark sent with the next request, so the old one stays. Without
        // m_prefs the new mark still holds in memory.
        if (lastShown && !lastShown->trimmed().isEmpty()) {
            m_lastSeenNotificationId = *lastShown;
            if (m_prefs) {
                QCoro::Task<bool> writing = m_prefs->setString(kLastSeenKey, *lastShown);
                co_await std::move(writing);
            }
        }
    } catch (...) {
        logLine(QStringLiteral("[notif] poll failed: ") + errorText(std::current_exception()));
    }
    // Reached after success and after a logged failure alike. If the flag stayed set, every later
    // poll would return at its first line.
    m_isPolling = false;
}

// The announcement is taken by value because the coroutine outlives the call's arguments while it
// is suspended. A picture that can't be had leaves the announcement to be shown without one, while
// a failure of the notification itself goes to poll().
QCoro::Task<void> AppNotificationService::show(AppNotification announcement) {
    std::optional<QString> picture;
    const QString address = announcement.imageUrl().value_or(QString()).trimmed();
    if (!address.isEmpty()) {
        QCoro::Task<std::optional<QString>> downloading = downloadNotificationImage(address, m_api);
        picture = co_await std::move(downloading);
    }
    QCoro::Task<void> showing = showNotificationWithFallbackIcon(announcement, picture, m_notificationIcon);
    co_await std::move(showing);
}

// Every failure ends in nullopt, never in an exception, so a bad picture can't stop the text from
// being shown. Without an api the address is fetched directly.
QCoro::Task<std::optional<QString>> AppNotificationService::downloadNotificationImage(QString address,
                                                                                      ApiService *api) {
    try {
        // Only web pictures, also through the proxy, which would fetch whatever it is given.
        if (!isWebAddress(QUrl(address, QUrl::StrictMode)))
            co_return std::nullopt;
        // This is the address really fetched, so it is checked again. If it equals the original,
        // the fetch is direct and may follow redirects to any HTTPS host; if the api rewrote it,
        // redirects stay on the same host.
        const QUrl url(api ? api->toImageProxyUrl(address) : address, QUrl::StrictMode);
        if (!isWebAddress(url))
            co_return std::nullopt;
        HttpRequest request;
        request.url = url;
        request.timeout = seconds(10);
        request.maxBodyBytes = kMaxPictureBytes;
        // Through the backend's proxy the backend's rule holds; a picture fetched directly may be
        // handed on to a CDN.
        request.redirects =
            url == QUrl(address, QUrl::StrictMode) ? RedirectScope::AnyHttpsHost : RedirectScope::SameHost;
        QCoro::Task<HttpResponse> fetching = HttpClient::instance().send(std::move(request));
        const HttpResponse response = co_await std::move(fetching);
        // The body of an error answer is not a picture and must not be written as one.
        if (response.statusCode < 200 || response.statusCode > 299)
            co_return std::nullopt;
        const QString extension = notif::pictureExtension(response.header("content-type"), url.path());
        // m_temporaryDirectory takes the place of the system's folder when it is set.
        const QString folder = m_temporaryDirectory.isEmpty() ? QDir::tempPath() : m_temporaryDirectory;
        const QString path = QDir(folder).filePath(QStringLiteral("vorlan-notification-") +
                                                   QString::number(uniqueMicroseconds(*m_clock)) + extension);
        // The temporary folder is everyone's: a link planted under our name is replaced, not followed.
        writeFileAtomically(path, response.body, ExistingLink::Replace);
        co_return path;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Tries the given icon, then the fallback. Only an invalid icon leads to the second attempt; any
// other platform error goes to the caller at once, since another icon would not cure it.
QCoro::Task<void> AppNotificationService::showNotificationWithFallbackIcon(AppNotification announcement,
                                                                           std::optional<QString> picture,
                                                                           QString icon) {
    platform::LocalNotifications &facility =
        platform::PluginRegistry::instance().require<platform::LocalNotifications>();
    const QStringList candidates{icon, kFallbackIcon};
    std::exception_ptr last;
    for (const QString &candidate : candidates) {
        platform::NotificationRequest request;
        request.id = notif::stableNotificationId(announcement.id());
        request.title = announcement.title();
        request.body = announcement.message();
        // The action link travels as the payload, empty when the announcement has none.
        request.payload = announcement.actionUrl().value_or(QString());
        request.channelId = QStringLiteral("vorlan_announcements");
        request.channelName = QStringLiteral("VORLAN Announcements");
        request.channelDescription = QStringLiteral("Announcements sent from VORLAN admin panel");
        request.importance = platform::NotificationImportance::High;
        request.smallIcon = candidate;
        request.imagePath = picture.value_or(QString());
        try {
            QCoro::Task<void> showing = facility.show(request);
            co_await std::move(showing);
            // The first success must end the loop, or the same announcement would be shown again
            // with the fallback icon.
            co_return;
        } catch (const platform::PlatformError &error) {
            if (!isInvalidIcon(error))
                throw;
            last = std::current_exception();
        }
    }
    // Reached only when both candidates were refused as invalid. Each refusal sets last, so it is
    // not null here.
    std::rethrow_exception(last);
}

// Shows a pushed message directly, without the shown ids or the last-seen mark that poll() keeps.
// It initializes the service itself, so startPolling() need not have run. Failures to show go to
// the caller.
QCoro::Task<void> AppNotificationService::showRemoteNotification(ApiService *api, QString body,
                                                                 std::optional<QString> imageUrl,
                                                                 std::optional<QString> actionUrl,
                                                                 QString title) {
    QCoro::Task<void> initializing = initialize();
    co_await std::move(initializing);
    // initialize() can return without the service being ready, and then the message is dropped.
    if (!m_initialized)
        co_return;
    std::optional<QString> picture;
    const QString address = imageUrl.value_or(QString()).trimmed();
    if (!address.isEmpty()) {
        // The caller's api comes first, then the one from startPolling(). If both are null, the
        // picture is fetched directly.
        QCoro::Task<std::optional<QString>> downloading =
            downloadNotificationImage(address, api ? api : m_api);
        picture = co_await std::move(downloading);
    }
    // The parameters hold no id, so one is made, such as fcm_1000000 for a clock at 1000 ms. Two
    // pushes in the same millisecond still get different ids.
    const AppNotification message(QStringLiteral("fcm_") + QString::number(uniqueMicroseconds(*m_clock)),
                                  title, body, imageUrl, actionUrl);
    QCoro::Task<void> showing = showNotificationWithFallbackIcon(message, picture, m_notificationIcon);
    co_await std::move(showing);
}

// Holds one event stream open and returns when it ends. The text of an event is not used: a data
// line only triggers poll(), so announcements take the same path and the same checks for repeats
// as on a tick.
QCoro::Task<void> AppNotificationService::connectRealtimeStream(ApiService *api) {
    if (m_realtimeSubscription || m_realtimeConnecting || !api)
        co_return;
    m_realtimeConnecting = true;
    // The service may be destroyed while the stream is awaited. This pointer then turns null, and
    // the shared token stays usable in the handlers below.
    const QPointer<AppNotificationService> self(this);
    auto token = std::make_shared<HttpCancelToken>();
    try {
        const QString base = api->currentBaseUrl().trimmed();
        // This return skips the cleanup at the end, so the connecting flag is cleared here. Left
        // set, it would block every later attempt.
        if (base.isEmpty() || base == QLatin1String("Not configured")) {
            m_realtimeConnecting = false;
            co_return;
        }
        if (!m_realtimeClient)
            m_realtimeClient = &HttpClient::instance();
        HttpRequest request;
        request.url = QUrl(base + QStringLiteral("/api/v1/app/notifications/stream"));
        request.headers.append(qMakePair(QByteArray("accept"), QByteArray("text/event-stream")));
        request.cancel = token;
        // Open for as long as the backend keeps it; the line reader bounds what is kept of it.
        request.maxBodyBytes = 0;
        // Set before the stream is awaited, so ticks see it as taken. The token also marks which
        // run owns the member, which the cleanup compares.
        m_realtimeSubscription = token;
        // The head has 8 s; the open body has no bound.
        bool headSeen = false;
        // Lives in this coroutine's frame and is declared after headSeen, so it is destroyed first
        // and its handler can't touch a dead flag.
        QTimer headBound;
        headBound.setSingleShot(true);
        QObject::connect(&headBound, &QTimer::timeout, token.get(), [&headSeen, token] {
            if (!headSeen)
                token->cancel();
        });
        headBound.start(seconds(8));
        notif::EventStreamLineReader lineReader;
        std::exception_ptr broken;
        HttpStreamHandlers handlers;
        // An answer of 400 or above is refused by returning false. It still counts as a head seen,
        // and from here on the subscription alone keeps a second stream out.
        handlers.onHead = [this, &headSeen](const HttpResponse &head) {
            headSeen = true;
            m_realtimeConnecting = false;
            return head.statusCode <= 399;
        };
        // A piece may end in the middle of a line, so one reader serves the whole stream. Several
        // data lines in one piece call poll() several times, and its flag turns the overlapping
        // calls away.
        handlers.onData = [this, api, &lineReader, &broken](const QByteArray &piece) {
            try {
                const QStringList lines = lineReader.take(piece);
                for (const QString &line : lines) {
                    if (notif::isEventStreamDataLine(line))
                        runDetached(poll(api), QStringLiteral("[notif] poll"));
                }
            } catch (...) {
                // Kept and rethrown after the stream has ended, so that no exception passes
                // through the HTTP client that calls this handler.
                broken = std::current_exception();
                return false;
            }
            return true;
        };
        HttpClient *client = m_realtimeClient;
        QCoro::Task<HttpResponse> streaming = client->stream(std::move(request), std::move(handlers));
        co_await std::move(streaming);
        if (broken)
            std::rethrow_exception(broken);
    } catch (...) {
        // A stream that dispose closed is no failure.
        if (self && (!token->isCancelled() || m_realtimeSubscription == token))
            logLine(QStringLiteral("[notif] realtime stream failed: ") + errorText(std::current_exception()));
    }
    // No member may be touched once the service is gone.
    if (!self)
        co_return;
    // Ended, refused or broken: the next tick or poll opens it again.
    if (!m_realtimeSubscription || m_realtimeSubscription == token) {
        // If the member holds another token, a newer stream owns both fields and this run leaves
        // them alone.
        m_realtimeSubscription.reset();
        m_realtimeConnecting = false;
    }
}

} // namespace vorlan
