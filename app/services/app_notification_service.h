#pragma once

#include "app/core/clock.h"
#include "app/models/app_notification.h"
#include "app/models/ummah_prayer_times.h"
#include "app/services/notification_rules.h"
#include "platform/local_notifications.h"
#include "platform/preference_store.h"

#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vorlan {

class ApiService;
class HttpCancelToken;
class HttpClient;

// The user's alarm choices.
struct PrayerNotificationPreferences {
    bool enabled = true;
    QStringList selectedPrayers; // English names, in the user's order, no repeats
    bool jumuahReminderEnabled = true;

    PrayerNotificationPreferences copyWith(bool newEnabled) const {
        PrayerNotificationPreferences copy = *this;
        copy.enabled = newEnabled;
        return copy;
    }
    friend bool operator==(const PrayerNotificationPreferences &,
                           const PrayerNotificationPreferences &) = default;
};

// The one owner of the app's local notifications: set-up, tap hand-over and permissions.
class AppNotificationService : public QObject {
    Q_OBJECT
public:
    using TapHandler = std::function<void(const std::optional<QString> &payload)>;

    static AppNotificationService &instance();
    ~AppNotificationService() override;
    // Tests start from a fresh service.
    static void resetInstanceForTests();

    // Runs once per process; a failed run is tried again by the next call; a call while one
    // runs waits for it. Never fails.
    QCoro::Task<void> initialize();
    bool isInitialized() const { return m_initialized; }

    // Delivers a tap held while no handler was set; an empty handler clears it.
    void setNotificationTapHandler(TapHandler handler);
    bool hasTapHandler() const { return bool(m_tapHandler); }

    // Asks once per run (again with force); does nothing before initialize has succeeded.
    QCoro::Task<void> requestPermissions(bool force = false);
    QCoro::Task<bool> areNotificationsEnabled();
    QCoro::Task<bool> requestRealtimePermissionFlow();
    QCoro::Task<bool> requestPrayerAlarmPermission() { co_return true; }
    QCoro::Task<bool> canSchedulePrayerAlarms() { co_return true; }

    // The desktop has no background task scheduler: both complete at once.
    QCoro::Task<void> initializeBackgroundWorker() { co_return; }
    QCoro::Task<void> queueBackgroundRefresh(bool force = false) {
        Q_UNUSED(force);
        co_return;
    }

    // ---- Announcements ----

    // Polls once, then keeps polling every 8 s and keeps the event stream open. Fails with the
    // time-out of a step that ran past its bound; nothing is started then.
    QCoro::Task<void> startPolling(ApiService *api);
    // One poll and a stream reconnect, without remembering the client or starting the timer.
    QCoro::Task<void> pollNow(ApiService *api);
    // Shows a push message; display failures reach the caller.
    QCoro::Task<void> showRemoteNotification(ApiService *api, QString body, std::optional<QString> imageUrl,
                                             std::optional<QString> actionUrl, QString title);

    // ---- Prayer alarms ----

    QCoro::Task<PrayerNotificationPreferences> getPrayerPreferences();
    QCoro::Task<void> savePrayerPreferences(PrayerNotificationPreferences preferences);
    // Replaces the alarms of the 30-day window. A sync overtaken by a later sync or cancel changes
    // nothing once its schedule arrives.
    QCoro::Task<void> syncPrayerNotifications(bool startWatcher = true);
    QCoro::Task<void> cancelPrayerNotifications();
    QCoro::Task<void> syncPrayerNotificationsIfAllowed();
    QList<PrayerNotificationScheduleItem> upcomingPrayerItems() const { return m_upcomingPrayerItems; }
    bool isPrayerWatcherRunning() const { return bool(m_watcherRun); }
    // Renews the window each day of the place, after a clock jump (a wake from sleep) and when the
    // stored place or calculation choices change; runs from the first sync until alarms go off.
    bool isPrayerRenewalRunning() const { return bool(m_renewalRun); }
    // One watcher run, as the 20 s timer does it.
    QCoro::Task<void> checkForegroundPrayerAlerts();

    // Stops timers and streams and forgets the backend client and the tap handler.
    void dispose();

    // ---- Seams for tests ----
    using ScheduleSource = std::function<QCoro::Task<QList<PrayerNotificationScheduleItem>>()>;
    void setClock(Clock &clock) { m_clock = &clock; }
    // Where a sync gets its schedule: the app's prayer client. Unset, a sync keeps the alarms
    // it has.
    void setScheduleSource(ScheduleSource source) { m_scheduleSource = std::move(source); }
    // Where downloaded pictures go; unset: the system's temporary folder.
    void setTemporaryDirectory(QString directory) { m_temporaryDirectory = std::move(directory); }
    bool isPollTimerRunning() const { return bool(m_pollRun); }
    bool isPolling() const { return m_isPolling; }
    bool isRealtimeStreamOpen() const { return bool(m_realtimeSubscription); }

    QString notificationIcon() const { return m_notificationIcon; }
    std::optional<QString> lastSeenNotificationId() const { return m_lastSeenNotificationId; }
    std::optional<QString> lastForegroundPrayerAlertKey() const { return m_lastForegroundPrayerAlertKey; }
    ApiService *api() const { return m_api; }

    // Also the facility's tap callback.
    void handleNotificationResponse(const platform::NotificationResponse &response);

Q_SIGNALS:
    void initializationFinished();
    void prayerChangesFinished();

private:
    AppNotificationService() = default;
    QCoro::Task<void> runInitialization();
    QCoro::Task<QString> initializePluginWithFallback(platform::LocalNotifications &plugin);
    QCoro::Task<void> primeLaunchNotificationResponse(platform::LocalNotifications &plugin);
    platform::LocalNotifications *plugin() const;
    platform::PreferenceStore *store();

    // Announcements.
    QCoro::Task<void> poll(ApiService *api);
    QCoro::Task<void> show(AppNotification announcement);
    QCoro::Task<std::optional<QString>> downloadNotificationImage(QString address, ApiService *api);
    QCoro::Task<void> showNotificationWithFallbackIcon(AppNotification announcement,
                                                       std::optional<QString> picture, QString icon);
    QCoro::Task<void> connectRealtimeStream(ApiService *api);
    void startPollTimer();

    // The id of the newest announcement shown: written by the poll, read back at start.
    static inline const QString kLastSeenKey = QStringLiteral("vorlan_last_seen_notification_id");

    // Prayer alarms.
    // What a sync was for: the place's day and the stored place and calculation choices.
    struct RenewalMark {
        QDate day;
        QString inputs;
    };
    static constexpr std::chrono::seconds kRenewalTick{60};
    RenewalMark renewalMark(const QDateTime &now) const;
    void renewalTick(QDateTime &last);
    void stopPrayerRenewal();
    QCoro::Task<void> reconcileTimers();
    QCoro::Task<void> scheduleLocalPrayerNotifications(QList<PrayerNotificationScheduleItem> items);
    void startForegroundPrayerWatcher();
    void stopForegroundPrayerWatcher();
    QCoro::Task<void> lockPrayerChanges();
    void unlockPrayerChanges();

    Clock *m_clock = &Clock::system();
    ScheduleSource m_scheduleSource;
    QString m_temporaryDirectory;
    // Each repeating timer's owner: going, it stops the timer.
    std::unique_ptr<QObject> m_pollRun;
    std::unique_ptr<QObject> m_watcherRun;
    std::unique_ptr<QObject> m_renewalRun;
    RenewalMark m_syncedFor;
    std::shared_ptr<HttpCancelToken> m_realtimeSubscription;
    HttpClient *m_realtimeClient = nullptr;
    bool m_isPolling = false;
    bool m_realtimeConnecting = false;
    QList<PrayerNotificationScheduleItem> m_upcomingPrayerItems;
    quint64 m_prayerGeneration = 0;
    bool m_prayerChanging = false;

    ApiService *m_api = nullptr;
    std::optional<QString> m_lastSeenNotificationId;
    platform::PreferenceStore *m_prefs = nullptr;
    bool m_initialized = false;
    bool m_initializing = false;
    bool m_permissionsRequested = false;
    bool m_permissionRequestInFlight = false;
    QString m_notificationIcon = QStringLiteral("ic_stat_vorlan");
    std::optional<QString> m_lastForegroundPrayerAlertKey;
    bool m_launchResponsePrimed = false;
    bool m_hasPendingTap = false;
    std::optional<QString> m_pendingTapPayload;
    TapHandler m_tapHandler;
    QMetaObject::Connection m_tapConnection;
};

} // namespace vorlan
