#include "app/startup_tasks.h"

#include "app/core/async_helpers.h"
#include "app/core/log.h"

namespace vorlan {
namespace {
using std::chrono::milliseconds;
using std::chrono::seconds;

QCoro::Task<void> delayed(Clock &clock, milliseconds delay, std::function<QCoro::Task<void>()> work) {
    co_await clock.sleep(delay);
    co_await work();
}

// Something to run when a service is not there.
QCoro::Task<void> nothing() { co_return; }
} // namespace

void logStartupTaskFailure(const QString &taskName, std::exception_ptr error) {
    logLine(QStringLiteral("[startup] ") + taskName + QStringLiteral(" failed; app remains usable: ") +
            errorText(error));
}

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
    Clock *c = &clock;
    for (const StartupTaskSpec &spec : kStartupTasks) {
        const QString name = QString::fromLatin1(spec.name);
        std::function<QCoro::Task<void>()> work;
        if (name == QLatin1String("background audio init")) {
            work = [services, c] { return initBackgroundAudio(services.initBackgroundAudio, *c); };
        } else if (name == QLatin1String("background worker init")) {
            work = [services, c] {
                return withTimeout(services.initializeBackgroundWorker ? services.initializeBackgroundWorker() : nothing(),
                                   seconds(5), *c);
            };
        } else if (name == QLatin1String("notification permission request")) {
            // No bound: a permission dialog may stay open as long as the user likes.
            work = [services] { return services.requestPermissions ? services.requestPermissions() : nothing(); };
        } else if (name == QLatin1String("firebase push init")) {
            work = [services, api, c] {
                return withTimeout(services.startFirebasePush ? services.startFirebasePush(api) : nothing(), seconds(8),
                                   *c);
            };
        } else if (name == QLatin1String("notification polling")) {
            work = [services, api, c] { return startNotificationPolling(services, api, *c); };
        } else {
            work = [services, api, c] {
                return withTimeout(services.preloadRandomSurahs ? services.preloadRandomSurahs(api) : nothing(),
                                   seconds(8), *c);
            };
        }
        runDetached(delayed(clock, spec.delay, std::move(work)),
                    [name](std::exception_ptr error) { logStartupTaskFailure(name, error); });
    }
}

} // namespace vorlan
