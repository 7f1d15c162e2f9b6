#pragma once

#include "app/core/clock.h"
#include "host/plugins/notification_schedule.h"
#include "host/plugins/systemd_user_timers.h"
#include "platform/local_notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <memory>

namespace vorlan::plugins {

// Where scheduled notifications are kept and what delivers them besides the app itself.
struct NotificationScheduling {
    // The persisted schedule; empty: this instance cannot schedule.
    QString scheduleFile;
    // User units that deliver when the app is closed; none: only the app delivers.
    std::shared_ptr<SystemdUserTimers> timers;
    // Reports waking from suspend; a disconnected bus: only the timer's own checks.
    QDBusConnection systemBus = QDBusConnection(QString());
    const Clock *clock = &Clock::system();
};

// The notifications still on screen by the server's id, with what their tap should deliver. The
// server's signals name any id and action; only a shown id's is answered.
class ShownNotifications {
public:
    // `replaces` is the server id it took the place of, or 0.
    void shown(uint serverId, uint replaces, platform::NotificationResponse response);
    // The tap of a click on a shown notification's body (its "default" action).
    std::optional<platform::NotificationResponse> actionInvoked(uint serverId,
                                                                const QString &actionKey) const;
    // A shown notification that went away, now forgotten.
    std::optional<platform::NotificationResponse> closed(uint serverId);

private:
    QHash<uint, platform::NotificationResponse> m_byServerId;
};

// Desktop notifications through the session bus's notification server, and our own schedule for
// notifications at a later time.
class FreedesktopNotifications final : public platform::LocalNotifications {
    Q_OBJECT
public:
    static constexpr const char *kDefaultService = "org.freedesktop.Notifications";
    // A request overdue by this much is dropped unseen (a wake after suspend), and an id shown this
    // recently is not shown again.
    static constexpr qint64 kLateMs = 60'000;

    explicit FreedesktopNotifications(QString service = QString::fromLatin1(kDefaultService),
                                      QDBusConnection bus = QDBusConnection::sessionBus(),
                                      NotificationScheduling scheduling = {});
    // The app's own: the schedule in the data directory, user timers that run this executable, and
    // logind's wake-ups.
    static NotificationScheduling defaultScheduling();

    QCoro::Task<void> initialize(platform::NotificationInitSettings settings) override;
    QCoro::Task<void> show(platform::NotificationRequest request) override;
    QCoro::Task<void> zonedSchedule(platform::NotificationRequest request, QDateTime at,
                                    QString zone) override;
    QCoro::Task<QList<int>> pendingRequestIds() override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<void> reconcileSchedule() override;
    QCoro::Task<std::optional<platform::NotificationResponse>> launchDetails() override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<std::optional<bool>> checkPermission() override;

    // A payload the launcher brought (`--open`, or a later start's): the launch's tap until the
    // app has asked for it, an ordinary tap after.
    void openFromLauncher(const QString &payload);
    // Delivers what is due now and arms the timer for the next; also what a wake does.
    void deliverDue();
    // When the in-process timer fires next; none while it is stopped.
    std::optional<std::chrono::milliseconds> dueTimerInterval() const;

Q_SIGNALS:
    // A shown notification went away without a click (dismissed, expired, replaced).
    void closed(int id);
    void scheduleUnlocked();

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);
    void onPrepareForSleep(bool sleeping);

private:
    QCoro::Task<void> showNow(platform::NotificationRequest request);
    QCoro::Task<void> deliverDueTask();
    void armDueTimer(const QList<ScheduledNotification> &requests);
    NotificationSchedule &schedule();
    QCoro::Task<void> lock();
    void unlock();

    QString m_service;
    QDBusConnection m_bus;
    NotificationScheduling m_scheduling;
    std::unique_ptr<NotificationSchedule> m_schedule;
    bool m_connected = false;
    ShownNotifications m_shown;
    // Our id to the server's, so showing an id again replaces its notification.
    QHash<int, uint> m_serverIds;
    QHash<int, QDateTime> m_lastShownAt;
    std::optional<bool> m_bodyMarkup; // asked of the server once
    std::optional<platform::NotificationResponse> m_launch;
    bool m_launchAsked = false;
    QTimer m_dueTimer;
    bool m_busy = false;
};

// What `vorlan --deliver-due` does when the user timer fires: shows the requests of the schedule
// that are due, unless a running Vorlan delivers them itself, and opens a payload on a click. With
// nothing left to come it removes the user units.
struct DeliveryOptions {
    QString scheduleFile;
    QString appService;
    QString notificationService = QString::fromLatin1(FreedesktopNotifications::kDefaultService);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString executable;
    std::chrono::milliseconds tapWait = std::chrono::minutes(10);
    const Clock *clock = &Clock::system();
    std::shared_ptr<SystemdUserTimers> timers;
};
// The exit status.
QCoro::Task<int> deliverDueNotifications(DeliveryOptions options);

} // namespace vorlan::plugins
