/*
 * Runs a screen's refresh as a coroutine and reports through one callback when the running state
 * turns; empty work finishes at once without touching that state.
 */
#include "app/screens/shared/screen_refresh.h"

#include "app/core/async_helpers.h"
#include "app/core/async_value.h"

#include <QPointer>

namespace vorlan {

ScreenRefresh::Work ScreenRefresh::of(AsyncValueBase *holder) {
    if (!holder)
        return {};
    return [holder] { return holder->refreshAndWait(); };
}

void ScreenRefresh::start(Work work, const QString &logTag) {
    if (!m_running)
        runDetached(run(std::move(work)), logTag);
}

QCoro::Task<void> ScreenRefresh::run(Work work) {
    if (!work)
        co_return;
    // This object can be destroyed during the wait, so its members are touched afterwards only if
    // it still exists.
    QPointer<ScreenRefresh> self(this);
    setRunning(true);
    auto done = work();
    co_await std::move(done);
    if (self)
        setRunning(false);
}

void ScreenRefresh::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    if (m_changed)
        m_changed();
}

} // namespace vorlan
