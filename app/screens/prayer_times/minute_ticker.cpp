#include "app/screens/prayer_times/minute_ticker.h"

namespace vorlan {

MinuteTicker::MinuteTicker(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {
    arm();
}

void MinuteTicker::arm() {
    // Asked of the clock again each time: a late timer (a suspend) never drifts the next one. Just
    // past the minute, so a time that falls on it has passed by every rule, strict or not.
    const qint64 intoMinute = m_clock.currentTime().toMSecsSinceEpoch() % 60'000;
    m_clock.callAfter(std::chrono::milliseconds(60'000 - intoMinute + 1), *this, [this] {
        arm();
        Q_EMIT ticked();
    });
}

} // namespace vorlan
