/*
 * Connects push messages to the announcement poll. initialize() starts the push core, asks for
 * permission and joins the topic, connects the two message signals, handles the message that
 * launched the app and lastly withdraws the prayer push registration. Those steps run in that
 * order, and the first exception ends the run, is logged and leaves the service uninitialized, so
 * a later call tries again. Both message handlers end in AppNotificationService::pollNow with
 * whatever client m_api holds at that moment, and dispose() returns the state to where
 * initialize() can start over.
 */
#include "app/services/firebase_push_service.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/log.h"
#include "app/services/api_service.h"
#include "app/services/app_notification_service.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QRandomGenerator>

#include <memory>

namespace vorlan {
namespace {

// A static pointer rather than a static object, so that the service can be destroyed and built
// again within one process.
std::unique_ptr<FirebasePushService> &slot() {
    static std::unique_ptr<FirebasePushService> service;
    return service;
}

// A data value as text, trimmed; none when absent or null.
std::optional<QString> dataText(const QVariantMap &data, const QString &key) {
    // A key that is present but holds only spaces gives an empty text, not none.
    // handleForegroundMessage relies on that difference when it chooses between "kind" and "type".
    const auto it = data.constFind(key);
    if (it == data.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toString().trimmed();
}

} // namespace

FirebasePushService &FirebasePushService::instance() {
    auto &service = slot();
    // The constructor is private, so std::make_unique could not reach it.
    if (!service)
        service.reset(new FirebasePushService());
    return *service;
}

// Destroys the service, which also disconnects it; references obtained from instance() before this
// call must not be used afterwards.
void FirebasePushService::resetInstanceForTests() {
    slot().reset();
}

FirebasePushService::~FirebasePushService() {
    dispose();
}

QCoro::Task<void> FirebasePushService::initialize(ApiService *api) {
    // Stored before the guard below, so that a repeated call still replaces the client the
    // handlers use.
    m_api = api;
    // Each co_await below can return to the event loop, so a second call may arrive halfway;
    // m_initializing keeps it from running the same steps in parallel.
    if (m_initialized || m_initializing)
        co_return;
    m_initializing = true;
    try {
        auto &registry = platform::PluginRegistry::instance();
        QCoro::Task<void> starting = registry.require<platform::PushCore>().initializeApp();
        co_await std::move(starting);
        platform::PushMessaging &messaging = registry.require<platform::PushMessaging>();
        QCoro::Task<void> subscribing = subscribeToTopic(messaging);
        co_await std::move(subscribing);
        // The connections outlive a failed attempt. If a later step throws, the next attempt finds
        // the handle set and does not connect again, which would handle each message twice.
        if (!m_foregroundSubscription) {
            m_foregroundSubscription = connect(&messaging, &platform::PushMessaging::foregroundMessage, this,
                                               [this](const platform::PushMessage &message) {
                                                   runDetached(handleForegroundMessage(message),
                                                               QStringLiteral("[fcm] foreground message"));
                                               });
        }
        if (!m_openedSubscription) {
            m_openedSubscription =
                connect(&messaging, &platform::PushMessaging::openedMessage, this,
                        [this](const platform::PushMessage &message) {
                            runDetached(handleOpenedMessage(message), QStringLiteral("[fcm] opened message"));
                        });
        }
        // The message that launched the app is fetched separately and takes the same route as one
        // reported by openedMessage.
        QCoro::Task<std::optional<platform::PushMessage>> asking = messaging.initialMessage();
        if (const std::optional<platform::PushMessage> launch = co_await std::move(asking))
            runDetached(handleOpenedMessage(*launch), QStringLiteral("[fcm] opened message"));
        // This catches its own exceptions, so a failed unregistration does not keep the service
        // from counting as initialized.
        QCoro::Task<void> unregistering = disablePrayerPushRegistration();
        co_await std::move(unregistering);
        m_initialized = true;
    } catch (...) {
        logLine(QStringLiteral("[fcm] initialization failed: ") + errorText(std::current_exception()));
    }
    // Reached after success and failure alike, because the catch above swallows the exception.
    m_initializing = false;
}

// Refused permission is a normal return, not an error: initialize() goes on to connect the
// signals, and only the topic is left out.
QCoro::Task<void> FirebasePushService::subscribeToTopic(platform::PushMessaging &messaging) {
    QCoro::Task<platform::PushAuthorization> asking = messaging.requestPermission();
    const platform::PushAuthorization status = co_await std::move(asking);
    if (status != platform::PushAuthorization::Authorized &&
        status != platform::PushAuthorization::Provisional) {
        logLine(QStringLiteral("[fcm] notification permission denied; skipping topic subscription"));
        co_return;
    }
    QCoro::Task<void> subscribing = messaging.subscribeToTopic(QString::fromLatin1(kTopic));
    co_await std::move(subscribing);
}

// Takes the message by value because the coroutine can outlive the signal argument it was started
// from.
QCoro::Task<void> FirebasePushService::handleForegroundMessage(platform::PushMessage message) {
    const QString partTitle = message.notification ? message.notification->title.trimmed() : QString();
    const QString partBody = message.notification ? message.notification->body.trimmed() : QString();
    const QString dataTitle = dataText(message.data, QStringLiteral("title")).value_or(QString());
    const QString dataBody = dataText(message.data, QStringLiteral("body")).value_or(QString());
    // The notification part wins over the data, and the data over the fixed title. Since the texts
    // are trimmed first, a notification title of two spaces with a data title "New" gives "New".
    const QString title = !partTitle.isEmpty()   ? partTitle
                          : !dataTitle.isEmpty() ? dataTitle
                                                 : QStringLiteral("VORLAN");
    // There is no fixed fallback for the body; when both sources are empty nothing is shown, but
    // the poll below still runs.
    const QString body = !partBody.isEmpty() ? partBody : dataBody;
    const QString picture = dataText(message.data, QStringLiteral("imageUrl")).value_or(QString());
    const QString action = dataText(message.data, QStringLiteral("actionUrl")).value_or(QString());
    // "type" stands in only for a kind that is absent or null, not for an empty one.
    std::optional<QString> kind = dataText(message.data, QStringLiteral("kind"));
    if (!kind)
        kind = dataText(message.data, QStringLiteral("type"));
    const QString lowerKind = kind.value_or(QString()).toLower();
    if (!body.isEmpty() && lowerKind != QLatin1String("prayer")) {
        // A failed display ends this message's handling: no poll either.
        QCoro::Task<void> showing = AppNotificationService::instance().showRemoteNotification(
            m_api, body, picture.isEmpty() ? std::nullopt : std::optional<QString>(picture),
            action.isEmpty() ? std::nullopt : std::optional<QString>(action), title);
        co_await std::move(showing);
    }
    // Read again after the display was awaited: initialize() may have replaced the client by now,
    // or dispose() cleared it.
    if (m_api)
        runDetached(AppNotificationService::instance().pollNow(m_api), QStringLiteral("[fcm] poll"));
}

// The contents of an opened message play no part; opening it only triggers a poll.
QCoro::Task<void> FirebasePushService::handleOpenedMessage(platform::PushMessage) {
    if (!m_api)
        co_return;
    QCoro::Task<void> polling = AppNotificationService::instance().pollNow(m_api);
    co_await std::move(polling);
}

QCoro::Task<void> FirebasePushService::disablePrayerPushRegistration() {
    // The local copy keeps the null check valid across the awaits below, even if dispose() clears
    // m_api meanwhile. It does not keep the client alive.
    ApiService *api = m_api;
    if (!api)
        co_return;
    try {
        QCoro::Task<QString> making = getOrCreateInstallId();
        const QString id = co_await std::move(making);
        QCoro::Task<void> unregistering = api->unregisterPrayerPushSubscription(id);
        co_await std::move(unregistering);
    } catch (...) {
        logLine(QStringLiteral("[fcm] prayer push unregister failed: ") +
                errorText(std::current_exception()));
    }
}

QString FirebasePushService::newInstallId() {
    static const QLatin1String alphabet("abcdefghijklmnopqrstuvwxyz0123456789");
    QString id = QStringLiteral("vorlan_");
    // bounded(36) yields 0 to 35, each a valid index into the alphabet. With the seven characters
    // of the prefix the id is 31 characters long.
    for (int i = 0; i < 24; ++i)
        id += QChar(alphabet[qsizetype(QRandomGenerator::system()->bounded(int(alphabet.size())))]);
    return id;
}

QCoro::Task<QString> FirebasePushService::getOrCreateInstallId() {
    platform::PreferenceStore &prefs =
        platform::PluginRegistry::instance().require<platform::PreferenceStore>();
    const QString key = QString::fromLatin1(kInstallIdKey);
    // A stored id of only spaces counts as missing and is replaced.
    const QString stored = prefs.getString(key).value_or(QString()).trimmed();
    if (!stored.isEmpty())
        co_return stored;
    const QString id = newInstallId();
    QCoro::Task<bool> writing = prefs.setString(key, id);
    co_await std::move(writing);
    co_return id;
}

// Clearing the handles and both flags lets a later initialize() run in full and connect again.
// Calling this twice does no harm.
void FirebasePushService::dispose() {
    disconnect(m_foregroundSubscription);
    disconnect(m_openedSubscription);
    m_foregroundSubscription = {};
    m_openedSubscription = {};
    m_api = nullptr;
    m_initialized = false;
    m_initializing = false;
}

QCoro::Task<void> firebaseMessagingBackgroundHandler() {
    try {
        // get() answers a pointer, so without a registered push core the handler just ends.
        if (auto *core = platform::PluginRegistry::instance().get<platform::PushCore>()) {
            QCoro::Task<void> starting = core->initializeApp();
            co_await std::move(starting);
        }
    } catch (...) {
        // Nothing is shown or polled in the background; a failure has nobody to tell.
    }
}

} // namespace vorlan
