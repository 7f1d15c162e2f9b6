#include "app/startup_tasks.h"

#include "app/core/async_helpers.h"
#include "app/core/log.h"

#include <QCoreApplication>

namespace vorlan {
namespace {
using std::chrono::milliseconds;
using std::chrono::seconds;

// Holds its own copy of the services: the caller's may be gone before the work ends.
QCoro::Task<void> holding(StartupWork work, StartupServices services, ApiService *api, Clock &clock) {
    QCoro::Task<void> running = work(services, api, clock);
    co_await std::move(running);
}

// Something to run when a service is not there.
QCoro::Task<void> nothing() {
    co_return;
}

QCoro::Task<void> backgroundAudio(const StartupServices &s, ApiService *, Clock &clock) {
    return initBackgroundAudio(s.initBackgroundAudio, clock);
}

QCoro::Task<void> backgroundWorker(const StartupServices &s, ApiService *, Clock &clock) {
    return withTimeout(s.initializeBackgroundWorker ? s.initializeBackgroundWorker() : nothing(), seconds(5),
                       clock);
}

// No bound: a permission dialog may stay open as long as the user likes.
QCoro::Task<void> permissionRequest(const StartupServices &s, ApiService *, Clock &) {
    return s.requestPermissions ? s.requestPermissions() : nothing();
}

QCoro::Task<void> firebasePush(const StartupServices &s, ApiService *api, Clock &clock) {
    return withTimeout(s.startFirebasePush ? s.startFirebasePush(api) : nothing(), seconds(8), clock);
}

QCoro::Task<void> startupPreload(const StartupServices &s, ApiService *api, Clock &clock) {
    return withTimeout(s.preloadRandomSurahs ? s.preloadRandomSurahs(api) : nothing(), seconds(8), clock);
}
} // namespace

const std::array<StartupTaskSpec, 6> kStartupTasks = {{
    {milliseconds(700), "background audio init", backgroundAudio},
    {milliseconds(1200), "background worker init", backgroundWorker},
    {milliseconds(1600), "notification permission request", permissionRequest},
    {milliseconds(2600), "notification polling", startNotificationPolling},
    {milliseconds(2000), "firebase push init", firebasePush},
    {milliseconds(3600), "startup preload", startupPreload},
}};

QCoro::Task<void> initBackgroundAudio(std::function<QCoro::Task<void>()> configure, Clock &clock) {
    try {
        // Kept in a local: gcc 12 mishandles task temporaries made inside a co_await operand.
        QCoro::Task<void> work = configure ? configure() : nothing();
        co_await withTimeout(std::move(work), seconds(5), clock);
    } catch (const TimeoutError &) {
        logLine(QStringLiteral("[startup] background audio service init timed out; continuing app launch."));
    } catch (...) {
        logLine(QStringLiteral("[startup] background audio service init failed; continuing app launch: ") +
                errorText(std::current_exception()));
    }
}

QCoro::Task<void> startNotificationPolling(const StartupServices &services, ApiService *api, Clock &clock) {
    const StartupServices s = services; // the caller's copy may be gone after the first wait
    QCoro::Task<void> prewarm = s.prewarmPrayerCalendar ? s.prewarmPrayerCalendar() : nothing();
    co_await withTimeout(std::move(prewarm), seconds(12), clock);
    QCoro::Task<void> polling = s.startPolling ? s.startPolling(api) : nothing();
    co_await withTimeout(std::move(polling), seconds(8), clock);
    QCoro::Task<void> alarms = s.syncPrayerNotifications ? s.syncPrayerNotifications() : nothing();
    co_await withTimeout(std::move(alarms), seconds(12), clock);
}

void startStartupTasks(const StartupServices &services, ApiService *api, Clock &clock) {
    // The delays are the application's: a process that ends before one has passed leaves none
    // waiting.
    QObject &owner = *QCoreApplication::instance();
    for (const StartupTaskSpec &spec : kStartupTasks) {
        clock.callAfter(spec.delay, owner, [&clock, services, api, work = spec.work, name = spec.name] {
            runDetached(holding(work, services, api, clock),
                        QStringLiteral("[startup] ") + QString::fromLatin1(name),
                        QStringLiteral("failed; app remains usable"));
        });
    }
}

} // namespace vorlan
