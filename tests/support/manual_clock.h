#pragma once

#include "app/core/clock.h"

#include <QCoreApplication>
#include <QObject>
#include <qcoro/qcorosignal.h>

#include <chrono>
#include <functional>

namespace vorlan::test {

// Time that moves only when the test says so; sleepers wake in deadline order. The instant is
// `start` plus `now`, so advancing the clock moves it too.
class ManualClock : public QObject, public Clock {
    Q_OBJECT
public:
    std::chrono::milliseconds now{0};
    QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    QTimeZone zone = QTimeZone::utc();

    QDateTime currentTime() const override { return start.addMSecs(now.count()).toUTC(); }
    QTimeZone deviceTimeZone() const override { return zone; }

    // Puts the instant at `instant` from now on; sleepers keep their remaining time.
    void setCurrentTime(const QDateTime &instant) { start = instant.addMSecs(-now.count()); }

    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override {
        const auto deadline = now + duration;
        ++m_sleepers;
        while (now < deadline)
            co_await qCoro(this, &ManualClock::advanced);
        --m_sleepers;
    }

    // Sleeps that have not woken yet.
    int sleepers() const { return m_sleepers; }

    void callAfter(std::chrono::milliseconds delay, QObject &owner, std::function<void()> fire) override {
        const auto deadline = now + delay;
        // The owner's child, so it goes with it, as the system clock's timer does.
        auto *alarm = new QObject(&owner);
        ++m_alarms;
        QObject::connect(alarm, &QObject::destroyed, this, [this] { --m_alarms; });
        QObject::connect(this, &ManualClock::advanced, alarm,
                         [this, alarm, deadline, fire = std::move(fire)]() mutable {
                             if (now < deadline)
                                 return;
                             // Spent before it fires: `fire` may arm the next one, or take the owner.
                             std::function<void()> firing = std::move(fire);
                             delete alarm;
                             firing();
                         });
    }

    // Calls after a delay still to come whose owners are still there.
    int alarms() const { return m_alarms; }

    // Moves time forward in steps of `step`, letting woken work run after each step.
    void advance(std::chrono::milliseconds by,
                 std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
        const auto end = now + by;
        while (now < end) {
            now = std::min(end, now + step);
            Q_EMIT advanced();
            QCoreApplication::processEvents();
        }
    }

    // Moves time on until nobody sleeps any more, at most by `limit`. A sleeper left when the
    // clock goes would never wake, and its waiting work would never be freed.
    void runOut(std::chrono::milliseconds limit = std::chrono::minutes(10)) {
        const auto end = now + limit;
        while (m_sleepers > 0 && now < end)
            advance(std::chrono::seconds(1), std::chrono::milliseconds(100));
    }

Q_SIGNALS:
    void advanced();

private:
    int m_sleepers = 0;
    int m_alarms = 0;
};

} // namespace vorlan::test
