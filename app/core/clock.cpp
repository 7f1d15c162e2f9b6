#include "app/core/clock.h"

#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace vorlan {
namespace {

class SystemClock final : public Clock {
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override {
        co_await QCoro::sleepFor(duration);
    }

    void callAfter(std::chrono::milliseconds delay, QObject &owner, std::function<void()> fire) override {
        // A child of the owner, so it goes with it.
        auto *timer = new QTimer(&owner);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, fire = std::move(fire)] {
            const QPointer<QTimer> spent(timer);
            fire();
            // `fire` may have taken the owner, and this timer with it.
            if (spent)
                spent->deleteLater();
        });
        timer->start(std::max(delay, std::chrono::milliseconds(0)));
    }
};

} // namespace

void Clock::repeat(std::chrono::milliseconds period, QObject &owner, std::function<void()> tick) {
    callAfter(period, owner, [this, period, owner = QPointer<QObject>(&owner), tick] {
        tick();
        if (owner)
            repeat(period, *owner, tick);
    });
}

Clock &Clock::system() {
    static SystemClock clock;
    return clock;
}

} // namespace vorlan
