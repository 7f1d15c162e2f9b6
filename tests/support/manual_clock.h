#pragma once

#include "app/core/clock.h"

#include <QObject>
#include <QCoreApplication>
#include <qcoro/qcorosignal.h>

#include <chrono>

namespace vorlan::test {

// Time that moves only when the test says so; sleepers wake in deadline order.
class ManualClock : public QObject, public Clock {
    Q_OBJECT
public:
    std::chrono::milliseconds now{0};

    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override {
        const auto deadline = now + duration;
        while (now < deadline)
            co_await qCoro(this, &ManualClock::advanced);
    }

    // Moves time forward in steps of `step`, letting woken work run after each step.
    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
        const auto end = now + by;
        while (now < end) {
            now = std::min(end, now + step);
            Q_EMIT advanced();
            QCoreApplication::processEvents();
        }
    }

Q_SIGNALS:
    void advanced();
};

} // namespace vorlan::test
