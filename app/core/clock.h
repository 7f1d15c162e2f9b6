#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

namespace vorlan {

// Waiting, behind a seam so tests can move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration) = 0;

    // The event loop's own timers.
    static Clock &system();
};

} // namespace vorlan
