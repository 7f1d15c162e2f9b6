/*
 * Sets up local notifications for the process, passes taps to the app and asks for permission to
 * show them. Initialization must succeed before permissions can be requested, and a granted or
 * refused request is followed by a sync of the prayer alarms. Taps from the running app and the
 * one that launched it take the same path, and wait in a single slot until a handler is set. The
 * flags guard coroutines that can be entered again while an earlier call is suspended.
 */
#include "app/services/app_notification_service.h"

#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/core/log.h"
#include "platform/platform_error.h"
#include "platform/plugin_registry.h"

#include <qcoro/qcorosignal.h>

namespace vorlan {
namespace {

constexpr const char *kLastPrayerAlertKey = "vorlan_last_prayer_alert_key";

std::unique_ptr<AppNotificationService> &slot() {
    static std::unique_ptr<AppNotificationService> service;
    return service;
}

} // namespace

AppNotificationService &AppNotificationService::instance() {
    auto &service = slot();
    if (!service)
        service.reset(new AppNotificationService());
    return *service;
}

AppNotificationService::~AppNotificationService() {
    dispose();
}

void AppNotificationService::resetInstanceForTests() {
    // Destroys the service and so runs dispose; references taken from instance() before this are
    // no longer valid.
    slot().reset();
}

// Looked up at each use and possibly null, so callers check the result.
platform::LocalNotifications *AppNotificationService::plugin() const {
    return platform::PluginRegistry::instance().get<platform::LocalNotifications>();
}

QCoro::Task<void> AppNotificationService::initialize() {
    if (m_initialized)
        co_return;
    if (m_initializing) {
        // The signal also comes after a failed run, so a waiter must check isInitialized() to
        // learn the outcome.
        co_await qCoro(this, &AppNotificationService::initializationFinished);
        co_return;
    }
    m_initializing = true;
    co_await runInitialization();
    // Cleared before the signal, so a waiter that resumes and calls initialize again doesn't wait
    // for a run that has ended.
    m_initializing = false;
    Q_EMIT initializationFinished();
}

QCoro::Task<void> AppNotificationService::runInitialization() {
    try {
        // Qt carries its own time-zone data; there is nothing to load first.
        platform::LocalNotifications &facility =
            platform::PluginRegistry::instance().require<platform::LocalNotifications>();
        m_notificationIcon = co_await initializePluginWithFallback(facility);
        // A run can fail after this point and be repeated; a second connection would deliver each
        // tap twice.
        if (!m_tapConnection) {
            m_tapConnection = connect(&facility, &platform::LocalNotifications::tapped, this,
                                      &AppNotificationService::handleNotificationResponse);
        }
        m_prefs = &platform::PluginRegistry::instance().require<platform::PreferenceStore>();
        m_lastSeenNotificationId = m_prefs->getString(kLastSeenKey);
        m_lastForegroundPrayerAlertKey = m_prefs->getString(QString::fromLatin1(kLastPrayerAlertKey));
        // Set last, once the facility and the stored values are ready; an exception before this
        // leaves it false and lets the next call retry.
        m_initialized = true;
    } catch (const std::exception &) {
        logLine(QStringLiteral("[notif] initialization failed: ") + errorText(std::current_exception()));
        co_return;
    }
    // Outside the try block above: a failed launch lookup is logged on its own and leaves the
    // service initialized.
    if (platform::LocalNotifications *facility = plugin())
        co_await primeLaunchNotificationResponse(*facility);
}

QCoro::Task<QString>
AppNotificationService::initializePluginWithFallback(platform::LocalNotifications &facility) {
    const QString candidate = QStringLiteral("ic_stat_vorlan");
    try {
        co_await facility.initialize({candidate});
        co_return candidate;
    } catch (const platform::PlatformError &error) {
        // The mark may stand in the message or in the code, in either letter case. Other errors go
        // on to runInitialization. The retry sits below the handler because a coroutine cannot
        // await inside one.
        const QString message =
            QString::fromUtf8(error.what()).toLower() + QLatin1Char(' ') + error.code().toLower();
        if (!message.contains(QLatin1String("invalid_icon")))
            throw;
    }
    // Without a usable channel icon, start with the platform's own settings only.
    co_await facility.initialize({});
    co_return candidate;
}

QCoro::Task<void>
AppNotificationService::primeLaunchNotificationResponse(platform::LocalNotifications &facility) {
    if (m_launchResponsePrimed)
        co_return;
    // Set before the wait, so the launch tap is delivered at most once; a failed lookup is not
    // repeated.
    m_launchResponsePrimed = true;
    try {
        const auto launch = co_await facility.launchDetails();
        if (launch)
            handleNotificationResponse(*launch);
    } catch (const std::exception &) {
        logLine(QStringLiteral("[notif] launch details lookup failed: ") +
                errorText(std::current_exception()));
    }
}

void AppNotificationService::handleNotificationResponse(const platform::NotificationResponse &response) {
    const QString trimmed = response.payload.trimmed();
    const std::optional<QString> payload = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    if (!m_tapHandler) {
        // A separate flag is needed because a tap with a blank payload is held as no value. A
        // later tap replaces the one waiting.
        m_hasPendingTap = true;
        m_pendingTapPayload = payload;
        return;
    }
    m_tapHandler(payload);
}

void AppNotificationService::setNotificationTapHandler(TapHandler handler) {
    m_tapHandler = std::move(handler);
    if (m_tapHandler && m_hasPendingTap) {
        // The slot is emptied before the call, so a handler that sets another handler doesn't get
        // the same tap delivered again.
        const std::optional<QString> payload = m_pendingTapPayload;
        m_hasPendingTap = false;
        m_pendingTapPayload.reset();
        m_tapHandler(payload);
    }
}

QCoro::Task<void> AppNotificationService::requestPermissions(bool force) {
    // Force skips the asked-before check only; a request already under way still makes this call
    // return at once.
    if (!m_initialized || m_permissionRequestInFlight || (!force && m_permissionsRequested))
        co_return;
    m_permissionRequestInFlight = true;
    // Held until the flags are updated, then rethrown; otherwise a failure would leave the
    // in-flight flag set and block later requests. A failed request counts as asked, so only force
    // asks again.
    std::exception_ptr failure;
    try {
        if (platform::LocalNotifications *facility = plugin()) {
            QCoro::Task<bool> asking = facility->requestPermission();
            co_await std::move(asking);
        }
        // Alarms are rebuilt once notifications may show.
        QCoro::Task<void> syncing = syncPrayerNotificationsIfAllowed();
        co_await std::move(syncing);
    } catch (...) {
        failure = std::current_exception();
    }
    m_permissionsRequested = true;
    m_permissionRequestInFlight = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> AppNotificationService::areNotificationsEnabled() {
    try {
        platform::LocalNotifications *facility = plugin();
        if (!facility)
            co_return false;
        const std::optional<bool> enabled = co_await facility->checkPermission();
        // Desktops have no separate system permission to consult.
        co_return enabled.value_or(false);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> AppNotificationService::requestRealtimePermissionFlow() {
    // The order matters: requestPermissions returns without asking until initialization has
    // succeeded.
    co_await initialize();
    co_await requestPermissions(true);
    co_return co_await areNotificationsEnabled();
}

void AppNotificationService::dispose() {
    m_pollRun.reset();
    stopForegroundPrayerWatcher();
    stopPrayerRenewal();
    // Taken out of the member before cancelling, so the stream already reads as closed while the
    // cancel runs.
    if (auto subscription = std::exchange(m_realtimeSubscription, nullptr))
        subscription->cancel();
    m_realtimeConnecting = false;
    m_realtimeClient = nullptr;
    m_api = nullptr;
    // The tap connection and the initialized flag stay, so a tap arriving after this is held for
    // the next handler.
    m_tapHandler = nullptr;
}

} // namespace vorlan
