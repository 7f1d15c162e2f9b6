#include "app/core/clock.h"

#include <qcoro/qcorotimer.h>

namespace vorlan {
namespace {

class SystemClock final : public Clock {
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override {
        co_await QCoro::sleepFor(duration);
    }
};

} // namespace

Clock &Clock::system() {
    static SystemClock clock;
    return clock;
}

} // namespace vorlan
