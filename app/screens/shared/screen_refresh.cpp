#include "app/screens/shared/holder_refresh.h"

#include "app/core/async_helpers.h"
#include "app/core/async_value.h"

#include <QPointer>

namespace vorlan {

void HolderRefresh::start(AsyncValueBase *holder, const QString &logTag) {
    if (!m_running)
        runDetached(run(holder), logTag);
}

QCoro::Task<void> HolderRefresh::run(AsyncValueBase *holder) {
    if (!holder)
        co_return;
    QPointer<HolderRefresh> self(this);
    setRunning(true);
    auto done = holder->refreshAndWait();
    co_await std::move(done);
    if (self)
        setRunning(false);
}

void HolderRefresh::setRunning(bool running) {
    m_running = running;
    if (m_changed)
        m_changed();
}

} // namespace vorlan
