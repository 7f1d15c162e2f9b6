#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <chrono>

namespace vorlan {

// Waiting, the current instant and the device's zone, behind a seam so tests can move time by hand
// and put the device anywhere.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration) = 0;

    // The current instant, in UTC.
    virtual QDateTime currentTime() const { return QDateTime::currentDateTimeUtc(); }
    // The zone of the device's local time.
    virtual QTimeZone deviceTimeZone() const { return QTimeZone::systemTimeZone(); }

    // The event loop's own timers and the system's time.
    static Clock &system();
};

} // namespace vorlan
