#include "app/screens/prayer_times/minute_ticker.h"

#include "app/core/async_helpers.h"

namespace vorlan {

MinuteTicker::MinuteTicker(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {
    runDetached(run(m_alive), QStringLiteral("[prayer] minute ticker"));
}

MinuteTicker::~MinuteTicker() {
    *m_alive = false;
}

QCoro::Task<void> MinuteTicker::run(std::shared_ptr<bool> alive) {
    Clock &clock = m_clock;
    while (*alive) {
        // Woken again from the clock each time: a late timer (a suspend) never drifts the next one.
        // Just past the minute, so a time that falls on it has passed by every rule, strict or not.
        const qint64 intoMinute = clock.currentTime().toMSecsSinceEpoch() % 60'000;
        co_await clock.sleep(std::chrono::milliseconds(60'000 - intoMinute + 1));
        if (!*alive)
            co_return;
        Q_EMIT ticked();
    }
}

} // namespace vorlan
