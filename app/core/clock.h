#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace vorlan {

// Waiting, the current instant and the device's zone, behind a seam so tests can move time by hand
// and put the device anywhere.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration) = 0;

    // Calls `fire` once, on this thread's loop, after `delay`, unless `owner` has gone by then. The
    // wait is the owner's: once its reason has gone nothing of it is left waiting, where a sleeping
    // coroutine would wait on to its time and hold its frame until then.
    virtual void callAfter(std::chrono::milliseconds delay, QObject &owner, std::function<void()> fire) = 0;
    // Calls `tick` every `period` until `owner` goes.
    void repeat(std::chrono::milliseconds period, QObject &owner, std::function<void()> tick);

    // The current instant, in UTC.
    virtual QDateTime currentTime() const { return QDateTime::currentDateTimeUtc(); }
    // The zone of the device's local time.
    virtual QTimeZone deviceTimeZone() const { return QTimeZone::systemTimeZone(); }

    // The event loop's own timers and the system's time.
    static Clock &system();
};

} // namespace vorlan
