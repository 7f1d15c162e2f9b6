#pragma once

#include "platform/local_notifications.h"
#include "platform/preference_store.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vorlan {

class ApiService;

// The one owner of the app's local notifications: set-up, tap hand-over and permissions.
class AppNotificationService : public QObject {
    Q_OBJECT
public:
    using TapHandler = std::function<void(const std::optional<QString> &payload)>;

    static AppNotificationService &instance();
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

    // Announcement polling and prayer alarms. They complete at once until announcements and
    // alarms are built.
    QCoro::Task<void> startPolling(ApiService *api);
    QCoro::Task<void> pollNow(ApiService *api);
    QCoro::Task<void> syncPrayerNotifications(bool startWatcher = true);

    // Stops timers and streams and forgets the backend client and the tap handler.
    void dispose();

    QString notificationIcon() const { return m_notificationIcon; }
    std::optional<QString> lastSeenNotificationId() const { return m_lastSeenNotificationId; }
    std::optional<QString> lastForegroundPrayerAlertKey() const { return m_lastForegroundPrayerAlertKey; }
    ApiService *api() const { return m_api; }

    // Also the facility's tap callback.
    void handleNotificationResponse(const platform::NotificationResponse &response);

Q_SIGNALS:
    void initializationFinished();

private:
    AppNotificationService() = default;
    QCoro::Task<void> runInitialization();
    QCoro::Task<QString> initializePluginWithFallback(platform::LocalNotifications &plugin);
    QCoro::Task<void> primeLaunchNotificationResponse(platform::LocalNotifications &plugin);
    platform::LocalNotifications *plugin() const;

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
