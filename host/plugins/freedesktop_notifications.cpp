/*
 * Shows notifications through the session bus's notification server and delivers scheduled ones
 * from a file, inside the running app or from a short-lived process. In the app, zonedSchedule and
 * cancel change the file under lock(), then arm a timer; when it fires or the machine wakes,
 * deliverDue marks what is due and shows it. showNow records the server's ids, and click and close
 * signals are matched against that record. initialize connects those signals, so it has to run
 * before a click can be heard. deliverDueNotifications also marks before it shows, and leaves at
 * once when the app is running.
 */
#include "host/plugins/freedesktop_notifications.h"
#include "host/plugins/app_identity.h"

#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/log.h"
#include "platform/platform_error.h"

#include <QCoreApplication>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <qcoro/qcorodbuspendingcall.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace vorlan::plugins {
namespace {
constexpr const char *kPath = "/org/freedesktop/Notifications";
// Stays fixed even when an instance is given another service name; only the bus name varies.
constexpr const char *kInterface = "org.freedesktop.Notifications";
// Monotonic timers stop during suspend, so none is armed further ahead than this; each firing looks
// at the wall clock again.
constexpr qint64 kMaxArmMs = 60'000;
// Delivered requests are kept this long, so the watcher's own alert of the same id is not shown twice.
constexpr qint64 kKeepDeliveredMs = 60 * 60'000;

// Only Max becomes critical; every other importance is sent as normal, and low is not used. The
// uchar type matters, since it makes the hint travel as a D-Bus byte.
uchar urgencyOf(platform::NotificationImportance importance) {
    // The hint's bytes: 0 low, 1 normal, 2 critical.
    return importance == platform::NotificationImportance::Max ? uchar(2) : uchar(1);
}

platform::PlatformError scheduleError(const QString &code, const std::exception_ptr &error) {
    return platform::PlatformError(code, errorText(error));
}

// The instants still to come, each once, earliest first.
QList<QDateTime> pendingInstants(const QList<ScheduledNotification> &requests, const QDateTime &now) {
    QList<QDateTime> instants;
    for (const ScheduledNotification &scheduled : requests) {
        // Strictly later than now: a request at exactly now counts as due in the delivery code, so
        // no instant falls into both groups. Two requests for 07:00 give one entry.
        if (scheduled.isPending() && scheduled.at > now && !instants.contains(scheduled.at))
            instants.append(scheduled.at);
    }
    std::sort(instants.begin(), instants.end());
    return instants;
}

} // namespace

void ShownNotifications::shown(uint serverId, uint replaces, platform::NotificationResponse response) {
    // Removal comes before the insert because the server may answer with the same id it was asked
    // to replace; the other way round would drop the new entry.
    if (replaces != 0)
        m_byServerId.remove(replaces);
    m_byServerId.insert(serverId, std::move(response));
}

// The entry stays after a click and goes only when the close signal arrives or another
// notification replaces it. Ids of other applications' notifications are not in the hash and give
// no answer.
std::optional<platform::NotificationResponse>
ShownNotifications::actionInvoked(uint serverId, const QString &actionKey) const {
    const auto it = m_byServerId.constFind(serverId);
    if (it == m_byServerId.constEnd() || actionKey != QLatin1String("default"))
        return std::nullopt;
    return *it;
}

std::optional<platform::NotificationResponse> ShownNotifications::closed(uint serverId) {
    const auto it = m_byServerId.find(serverId);
    if (it == m_byServerId.end())
        return std::nullopt;
    // Moved out before the erase, which destroys the entry and invalidates the iterator.
    platform::NotificationResponse gone = std::move(*it);
    m_byServerId.erase(it);
    return gone;
}

FreedesktopNotifications::FreedesktopNotifications(QString service, QDBusConnection bus,
                                                   NotificationScheduling scheduling)
    : m_service(std::move(service)), m_bus(std::move(bus)), m_scheduling(std::move(scheduling)) {
    m_dueTimer.setSingleShot(true);
    // Qt's coarse timers may be off by 5 percent, which is 3 seconds on a wait of 60.
    m_dueTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_dueTimer, &QTimer::timeout, this, &FreedesktopNotifications::deliverDue);
    // An empty path leaves m_schedule null: show still works, deliverDue does nothing, and the
    // scheduling calls fail through schedule().
    if (!m_scheduling.scheduleFile.isEmpty())
        m_schedule = std::make_unique<NotificationSchedule>(m_scheduling.scheduleFile);
    // logind sends PrepareForSleep with true before a suspend and false after it;
    // onPrepareForSleep acts on the second.
    if (m_scheduling.systemBus.isConnected()) {
        m_scheduling.systemBus.connect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(onPrepareForSleep(bool)));
    }
}

NotificationScheduling FreedesktopNotifications::defaultScheduling() {
    NotificationScheduling scheduling;
    // A missing data directory costs only the scheduling: the path stays empty and notifications
    // can still be shown at once.
    try {
        scheduling.scheduleFile = NotificationSchedule::defaultFilePath();
    } catch (...) {
        logLine(QStringLiteral("[notif] no data directory for the notification schedule: ") +
                errorText(std::current_exception()));
    }
    scheduling.timers = std::make_shared<SystemdUserTimers>(QCoreApplication::applicationFilePath());
    scheduling.systemBus = QDBusConnection::systemBus();
    return scheduling;
}

QCoro::Task<void> FreedesktopNotifications::initialize(platform::NotificationInitSettings) {
    if (!m_bus.isConnected())
        throw platform::PlatformError(QStringLiteral("no_bus"),
                                      QStringLiteral("no session bus to show notifications on"));
    // Repeated calls are harmless: once both signals are connected they are not connected again,
    // which would answer each click twice.
    if (!m_connected) {
        m_connected =
            m_bus.connect(m_service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                          QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString))) &&
            m_bus.connect(m_service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                          QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
        if (!m_connected)
            throw platform::PlatformError(QStringLiteral("no_signals"), m_bus.lastError().message());
        // What came due while the app was closed, and the timer for what comes next; after the first
        // frame, since it reads a file.
        if (m_schedule)
            QTimer::singleShot(0, this, &FreedesktopNotifications::deliverDue);
    }
    co_return;
}

// Drops a request whose id was shown less than kLateMs ago. The memory of this instance is asked
// first, then the schedule file, where a delivery by another process is recorded. An id shown 20
// seconds ago is skipped (20000 < 60000); after a full minute it shows again. Only the id is
// compared, not the text.
QCoro::Task<void> FreedesktopNotifications::show(platform::NotificationRequest request) {
    const QDateTime now = m_scheduling.clock->currentTime();
    // The watcher's alert of an alarm the schedule has just delivered: answered as shown.
    if (const auto last = m_lastShownAt.constFind(request.id);
        last != m_lastShownAt.constEnd() && last->msecsTo(now) < kLateMs)
        co_return;
    if (m_schedule) {
        std::optional<QDateTime> delivered;
        try {
            for (const ScheduledNotification &scheduled : m_schedule->read()) {
                if (scheduled.request.id == request.id && scheduled.deliveredAt)
                    delivered = scheduled.deliveredAt;
            }
        } catch (...) {
            // Without the schedule there is nothing to compare with; show.
        }
        if (delivered && delivered->msecsTo(now) < kLateMs)
            co_return;
    }
    QCoro::Task<void> showing = showNow(std::move(request));
    co_await std::move(showing);
}

// Sends the request without the check for recent showings. deliverDueTask needs this: it has just
// written deliveredAt into the schedule, and show() would take that as already shown and drop the
// request.
QCoro::Task<void> FreedesktopNotifications::showNow(platform::NotificationRequest request) {
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgencyOf(request.importance)));
    if (!request.imagePath.isEmpty())
        hints.insert(QStringLiteral("image-path"), QUrl::fromLocalFile(request.imagePath).toString());
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    bool bodyMarkup = m_bodyMarkup.value_or(false);
    // Asked until the server answers once. An error or the 2 second timeout leaves m_bodyMarkup
    // unset, so the next notification asks again.
    if (!m_bodyMarkup) {
        QDBusMessage asking = QDBusMessage::createMethodCall(m_service, QString::fromLatin1(kPath),
                                                             QString::fromLatin1(kInterface),
                                                             QStringLiteral("GetCapabilities"));
        QDBusPendingReply<QStringList> capabilities = co_await m_bus.asyncCall(asking, 2000);
        // A server that cannot say is taken, this time, as one that shows text as it comes.
        if (!capabilities.isError())
            m_bodyMarkup = bodyMarkup = capabilities.value().contains(QStringLiteral("body-markup"));
    }
    // The summary is plain text on every server; a body is markup only where the server says so.
    const QString body = bodyMarkup ? request.body.toHtmlEscaped() : request.body;
    // 0 asks the server for a new notification. If id 7 was answered with 41, the next showing of
    // 7 sends 41 and takes its place. The -1 that ends the arguments leaves the display time to
    // the server.
    const uint replaces = m_serverIds.value(request.id, 0);
    // The "default" action is what a click on the notification's body invokes.
    call << QStringLiteral("Vorlan") << replaces << QString() << request.title << body
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);
    QDBusPendingReply<uint> reply = co_await m_bus.asyncCall(call, 2000);
    if (reply.isError())
        throw platform::PlatformError(QStringLiteral("show_failed"), reply.error().message());
    // The three records are written only after the server accepted the call, so a failed attempt
    // does not make show() skip a retry as a recent showing.
    m_shown.shown(reply.value(), replaces, platform::NotificationResponse{request.id, request.payload});
    m_serverIds.insert(request.id, reply.value());
    m_lastShownAt.insert(request.id, m_scheduling.clock->currentTime());
}

// Callers fetch the store through here, so an instance without a schedule file fails with a clear
// code instead of a null access. zonedSchedule and cancel do so before they take the lock.
NotificationSchedule &FreedesktopNotifications::schedule() {
    if (!m_schedule)
        throw platform::PlatformError(QStringLiteral("unavailable"),
                                      QStringLiteral("no place to keep scheduled notifications"));
    return *m_schedule;
}

// Keeps the coroutines of this object from interleaving while one changes the schedule and arms
// the timer. It is a plain flag for one thread, and does not hold off other processes.
QCoro::Task<void> FreedesktopNotifications::lock() {
    // A loop, because one unlock wakes all who wait: the first to resume sets m_busy again, and
    // the others have to go back to waiting. Nothing suspends between the last test and the
    // assignment.
    while (m_busy)
        co_await qCoro(this, &FreedesktopNotifications::scheduleUnlocked);
    m_busy = true;
}

void FreedesktopNotifications::unlock() {
    // Cleared before the signal, so that a woken waiter finds the lock free; otherwise it would
    // wait for another signal that may not come.
    m_busy = false;
    Q_EMIT scheduleUnlocked();
}

namespace {
// Releases the lock when the coroutine leaves the scope, also by an exception; without it a failed
// transaction would leave m_busy set and block every later schedule change. Must not be copied,
// since each copy would release once more.
struct Unlocker {
    std::function<void()> release;
    ~Unlocker() { release(); }
};
} // namespace

// Stores the request under its id, replacing an earlier one with that id, and rearms the timer.
// The user units are not touched here; reconcileSchedule brings them in line with the file.
QCoro::Task<void> FreedesktopNotifications::zonedSchedule(platform::NotificationRequest request, QDateTime at,
                                                          QString zone) {
    NotificationSchedule &store = schedule();
    const QDateTime now = m_scheduling.clock->currentTime();
    // A time equal to now is refused too. If the time passes while the lock is awaited, the
    // request is still stored and armDueTimer fires at once.
    if (!at.isValid() || at <= now)
        throw platform::PlatformError(QStringLiteral("past"),
                                      QStringLiteral("the time is not in the future"));
    QCoro::Task<void> locking = lock();
    co_await std::move(locking);
    Unlocker unlocker{[this] { unlock(); }};
    QList<ScheduledNotification> after;
    try {
        store.transaction([&](QList<ScheduledNotification> &requests) {
            // Delivered entries of this id go as well, so an id appears once and its new entry
            // starts out pending.
            requests.removeIf([&](const ScheduledNotification &s) { return s.request.id == request.id; });
            requests.append({request, at.toUTC(), zone, std::nullopt});
            // Copied out because the timer is armed after the transaction has ended. The
            // callback's result tells whether the list changed.
            after = requests;
            return true;
        });
    } catch (...) {
        throw scheduleError(QStringLiteral("schedule_failed"), std::current_exception());
    }
    armDueTimer(after);
}

QCoro::Task<QList<int>> FreedesktopNotifications::pendingRequestIds() {
    QList<int> ids;
    try {
        for (const ScheduledNotification &scheduled : schedule().read()) {
            if (scheduled.isPending())
                ids.append(scheduled.request.id);
        }
    } catch (const platform::PlatformError &) {
        // Passed on unchanged so that "unavailable" from schedule() keeps its code; other errors
        // become "schedule_failed".
        throw;
    } catch (...) {
        throw scheduleError(QStringLiteral("schedule_failed"), std::current_exception());
    }
    co_return ids;
}

// Forgets a request in the schedule; a notification already on screen stays there. An unknown id
// is no error: the list is unchanged and the timer is armed as before.
QCoro::Task<void> FreedesktopNotifications::cancel(int id) {
    NotificationSchedule &store = schedule();
    QCoro::Task<void> locking = lock();
    co_await std::move(locking);
    Unlocker unlocker{[this] { unlock(); }};
    QList<ScheduledNotification> after;
    try {
        store.transaction([&](QList<ScheduledNotification> &requests) {
            const qsizetype removed =
                requests.removeIf([&](const ScheduledNotification &s) { return s.request.id == id; });
            after = requests;
            return removed > 0;
        });
    } catch (...) {
        throw scheduleError(QStringLiteral("cancel_failed"), std::current_exception());
    }
    armDueTimer(after);
}

// Hands the user timers the full set of coming instants. Without a schedule or usable timers it
// does nothing, and then only the running app delivers.
QCoro::Task<void> FreedesktopNotifications::reconcileSchedule() {
    if (!m_schedule || !m_scheduling.timers)
        co_return;
    // Asked before the lock is taken, so a slow answer does not hold up scheduling.
    QCoro::Task<bool> asking = m_scheduling.timers->available();
    if (!co_await std::move(asking))
        co_return;
    QCoro::Task<void> locking = lock();
    co_await std::move(locking);
    Unlocker unlocker{[this] { unlock(); }};
    // The lock is held until the install ends, so this object cannot change the schedule between
    // the read and the units made from it.
    QCoro::Task<void> installing =
        m_scheduling.timers->install(pendingInstants(m_schedule->read(), m_scheduling.clock->currentTime()));
    co_await std::move(installing);
}

// Arms for the earliest pending request, overdue ones included; with none pending the timer stops.
// It has to run after each change of the schedule.
void FreedesktopNotifications::armDueTimer(const QList<ScheduledNotification> &requests) {
    std::optional<QDateTime> next;
    for (const ScheduledNotification &scheduled : requests) {
        if (scheduled.isPending() && (!next || scheduled.at < *next))
            next = scheduled.at;
    }
    if (!next) {
        m_dueTimer.stop();
        return;
    }
    const qint64 untilDue = m_scheduling.clock->currentTime().msecsTo(*next);
    // An alarm 150 seconds away is reached in firings after 60, 60 and 30 seconds; the early ones
    // find nothing due and arm again. An overdue one gives a negative wait, raised to 0. The upper
    // bound also keeps the value within int.
    m_dueTimer.start(int(std::clamp<qint64>(untilDue, 0, kMaxArmMs)));
}

std::optional<std::chrono::milliseconds> FreedesktopNotifications::dueTimerInterval() const {
    if (!m_dueTimer.isActive())
        return std::nullopt;
    // The full interval that was armed, not the time left of it.
    return std::chrono::milliseconds(m_dueTimer.interval());
}

void FreedesktopNotifications::deliverDue() {
    // Timer and wake slots cannot await, so the coroutine runs detached.
    if (m_schedule)
        runDetached(deliverDueTask(), QStringLiteral("[notif] scheduled delivery"));
}

QCoro::Task<void> FreedesktopNotifications::deliverDueTask() {
    QCoro::Task<void> locking = lock();
    co_await std::move(locking);
    QList<platform::NotificationRequest> due;
    QList<ScheduledNotification> after;
    {
        // The inner scope frees the lock before anything shows: each showing may wait seconds for
        // the server, and scheduling should not wait with it.
        Unlocker unlocker{[this] { unlock(); }};
        const QDateTime now = m_scheduling.clock->currentTime();
        // Marked delivered before anything shows, so a user timer firing now finds nothing to do.
        m_schedule->transaction([&](QList<ScheduledNotification> &requests) {
            bool changed = false;
            const qsizetype pruned = requests.removeIf([&](const ScheduledNotification &s) {
                // Entries without deliveredAt are kept, however old; the loop below marks them
                // first.
                return s.deliveredAt && s.deliveredAt->msecsTo(now) > kKeepDeliveredMs;
            });
            for (ScheduledNotification &scheduled : requests) {
                if (!scheduled.isPending() || scheduled.at > now)
                    continue;
                // Marked even when it is too late to show. Left pending, the request would be
                // armed with a wait of 0 again and again.
                scheduled.deliveredAt = now;
                changed = true;
                // Due at 12:00:00 and seen at 12:00:45, it is shown; seen at 12:01:00, it is 60000
                // ms late and dropped.
                if (scheduled.at.msecsTo(now) < kLateMs)
                    due.append(scheduled.request);
            }
            after = requests;
            return changed || pruned > 0;
        });
        armDueTimer(after);
    }
    for (const platform::NotificationRequest &request : due) {
        // Caught for each request, so one failure does not stop the rest. The failed one stays
        // marked as delivered and is not tried again.
        try {
            QCoro::Task<void> showing = showNow(request);
            co_await std::move(showing);
        } catch (...) {
            logLine(QStringLiteral("[notif] scheduled notification %1 could not be shown: ").arg(request.id) +
                    errorText(std::current_exception()));
        }
    }
}

void FreedesktopNotifications::onPrepareForSleep(bool sleeping) {
    // After a wake the timer may still have most of a minute to run, so the clock is looked at
    // now.
    if (!sleeping)
        deliverDue();
}

QCoro::Task<std::optional<platform::NotificationResponse>> FreedesktopNotifications::launchDetails() {
    // Desktop notification servers do not start applications with a tap; only the launcher does.
    m_launchAsked = true;
    // A copy: QCoro moves from an lvalue handed to co_return.
    std::optional<platform::NotificationResponse> launch = m_launch;
    co_return launch;
}

// Before launchDetails has run there may be no listener, so the payload is kept for it; a second
// one overwrites the first. Afterwards it is emitted like a click. The response has no id, as no
// notification stands behind it.
void FreedesktopNotifications::openFromLauncher(const QString &payload) {
    const platform::NotificationResponse response{std::nullopt, payload};
    if (!m_launchAsked) {
        m_launch = response;
        return;
    }
    Q_EMIT tapped(response);
}

QCoro::Task<bool> FreedesktopNotifications::requestPermission() {
    // There is no permission to ask for on the desktop: it answers at once.
    co_return true;
}

QCoro::Task<std::optional<bool>> FreedesktopNotifications::checkPermission() {
    // Notifications show when a server owns the name or the bus can start one.
    QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (!bus)
        co_return false;
    if (bus->isServiceRegistered(m_service).value())
        co_return true;
    // A server that is not running still counts if the bus can start it on demand.
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    co_return activatable.isValid() && activatable.value().contains(m_service);
}

void FreedesktopNotifications::onActionInvoked(uint serverId, const QString &actionKey) {
    if (const std::optional<platform::NotificationResponse> response =
            m_shown.actionInvoked(serverId, actionKey))
        Q_EMIT tapped(*response);
}

void FreedesktopNotifications::onNotificationClosed(uint serverId, uint) {
    // The reason for closing is not used. The id is optional in a response, so it is tested before
    // the signal.
    if (const std::optional<platform::NotificationResponse> gone = m_shown.closed(serverId); gone && gone->id)
        Q_EMIT closed(*gone->id);
}

// Marks and shows what is due, then stays alive to hear a click, and returns 0 or 1 as the exit
// status. The notifications' signals reach this process only while it runs, which is why it waits.
QCoro::Task<int> deliverDueNotifications(DeliveryOptions options) {
    // A running Vorlan's own timer delivers; the delivery never takes the app's name.
    if (QDBusConnectionInterface *bus = options.bus.isConnected() ? options.bus.interface() : nullptr;
        bus && bus->isServiceRegistered(options.appService).value())
        co_return 0;
    NotificationSchedule schedule(options.scheduleFile);
    QList<platform::NotificationRequest> due;
    QList<QDateTime> later;
    const QDateTime now = options.clock->currentTime();
    try {
        schedule.transaction([&](QList<ScheduledNotification> &requests) {
            bool changed = false;
            for (ScheduledNotification &scheduled : requests) {
                if (!scheduled.isPending() || scheduled.at > now)
                    continue;
                scheduled.deliveredAt = now;
                changed = true;
                // Overdue after a wake or a boot: dropped unseen.
                if (scheduled.at.msecsTo(now) < FreedesktopNotifications::kLateMs)
                    due.append(scheduled.request);
            }
            // Taken inside the transaction, so it describes the same list that was just marked.
            later = pendingInstants(requests, now);
            return changed;
        });
    } catch (...) {
        logLine(QStringLiteral("[notif] the notification schedule could not be read: ") +
                errorText(std::current_exception()));
        co_return 1;
    }
    // Nothing left to wait for: the units go, so no timer outlives the schedule.
    if (later.isEmpty() && options.timers) {
        // Done before the test for due requests, so it also happens when all of them were too
        // late. A failure is only logged, because the due ones still have to be shown.
        try {
            QCoro::Task<void> removing = options.timers->remove();
            co_await std::move(removing);
        } catch (...) {
            logLine(QStringLiteral("[notif] the alarm units could not be removed: ") +
                    errorText(std::current_exception()));
        }
    }
    if (due.isEmpty())
        co_return 0;
    // Built without a schedule, so show() cannot find the deliveredAt written above and skip the
    // very requests it should show.
    FreedesktopNotifications notifications(options.notificationService, options.bus);
    std::optional<QString> clicked;
    int open = 0;
    QObject::connect(&notifications, &platform::LocalNotifications::tapped, &notifications,
                     [&](const platform::NotificationResponse &response) { clicked = response.payload; });
    QObject::connect(&notifications, &FreedesktopNotifications::closed, &notifications,
                     [&](int) { open = std::max(0, open - 1); });
    try {
        // Comes before the first show, so the signals are connected when a quick click arrives.
        QCoro::Task<void> initializing = notifications.initialize({});
        co_await std::move(initializing);
    } catch (...) {
        logLine(QStringLiteral("[notif] scheduled notifications could not be shown: ") +
                errorText(std::current_exception()));
        co_return 1;
    }
    for (const platform::NotificationRequest &request : due) {
        try {
            QCoro::Task<void> showing = notifications.show(request);
            co_await std::move(showing);
            ++open;
        } catch (...) {
            logLine(QStringLiteral("[notif] scheduled notification %1 could not be shown: ").arg(request.id) +
                    errorText(std::current_exception()));
        }
    }
    if (open == 0 && !clicked)
        co_return 1;
    bool over = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &notifications, [&] { over = true; });
    bound.start(options.tapWait);
    // Ends on a click, when all shown notifications are closed, or when tapWait has run out. Each
    // sleep returns to the event loop, which is what lets those signals in.
    while (!over && open > 0 && !clicked)
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    if (clicked) {
        // A blank payload opens "/" instead.
        const QString payload = clicked->trimmed().isEmpty() ? QStringLiteral("/") : *clicked;
        QProcess opener;
        opener.setProgram(options.executable);
        opener.setArguments({QStringLiteral("--open"), payload});
        // This process ends now: the new one must not write into streams nobody reads any more.
        opener.setStandardInputFile(QProcess::nullDevice());
        opener.setStandardOutputFile(QProcess::nullDevice());
        opener.setStandardErrorFile(QProcess::nullDevice());
        // Detached, so the new process outlives this one.
        if (!opener.startDetached())
            co_return 1;
    }
    co_return 0;
}

} // namespace vorlan::plugins
