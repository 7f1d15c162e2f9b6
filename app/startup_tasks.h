#pragma once

#include "app/core/clock.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <functional>

namespace vorlan {

class ApiService;

// What the staged start-up runs; tests put fakes here.
struct StartupServices {
    std::function<QCoro::Task<void>()> initBackgroundAudio;
    std::function<QCoro::Task<void>()> initializeBackgroundWorker;
    std::function<QCoro::Task<void>()> requestPermissions;
    std::function<QCoro::Task<void>(ApiService *)> startFirebasePush;
    std::function<QCoro::Task<void>()> prewarmPrayerCalendar;
    std::function<QCoro::Task<void>(ApiService *)> startPolling;
    std::function<QCoro::Task<void>()> syncPrayerNotifications;
    std::function<QCoro::Task<void>(ApiService *)> preloadRandomSurahs;
};

// One start-up task's work. The services stay alive until the work ends.
using StartupWork = QCoro::Task<void> (*)(const StartupServices &services, ApiService *api, Clock &clock);

struct StartupTaskSpec {
    std::chrono::milliseconds delay;
    const char *name;
    StartupWork work;
};

// In the order they are created; they fire in the order of their delays.
extern const std::array<StartupTaskSpec, 6> kStartupTasks;

// Creates the six delayed tasks at once, each on its own; delays count from this call. Failures
// and time-outs end in one log line each; nothing is retried.
void startStartupTasks(const StartupServices &services, ApiService *api, Clock &clock = Clock::system());

// The three steps of the polling task, in turn; the first failure or time-out ends it.
QCoro::Task<void> startNotificationPolling(const StartupServices &services, ApiService *api, Clock &clock);

// Sets the media session up within 5 s; reports its own failures and never fails.
QCoro::Task<void> initBackgroundAudio(std::function<QCoro::Task<void>()> configure, Clock &clock);

} // namespace vorlan
