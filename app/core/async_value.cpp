/*
 * Runs the life of a value computed asynchronously. Each start takes a new generation number, and
 * a computation must pass accept() with its own number before it calls settle(), which does not
 * check again. Settling wakes the waiters and signals the change.
 */
#include "app/core/async_value.h"

#include "platform/error.h"

namespace vorlan {

void AsyncValueBase::ensureStarted() {
    if (!m_started)
        start(true);
}

void AsyncValueBase::refresh() {
    // Nothing shown yet: a refresh is the first load.
    start(!m_started || (m_showLoading && !hasValue()));
}

void AsyncValueBase::dependencyChanged() {
    start(true);
}

QCoro::Task<void> AsyncValueBase::refreshAndWait() {
    const int generation = start(!m_started || (m_showLoading && !hasValue()));
    // The computation may settle inside start(), so the state is tested before waiting. If a newer
    // start overtakes this one, its outcome ends the wait too.
    while (m_generation == generation && m_running) {
        const bool woken = co_await m_settledWaiters.next();
        if (!woken)
            throw Error("the value went before it settled");
        if (m_settledGeneration >= generation)
            break;
    }
}

int AsyncValueBase::start(bool showLoading) {
    m_started = true;
    m_running = true;
    const int generation = ++m_generation;
    if (showLoading && !m_showLoading) {
        m_showLoading = true;
    }
    Q_EMIT changed();
    compute(generation);
    return generation;
}

bool AsyncValueBase::accept(int generation) {
    return generation == m_generation;
}

void AsyncValueBase::settle(int generation, std::exception_ptr error) {
    m_running = false;
    m_showLoading = false;
    m_error = error;
    if (error)
        clearValue();
    m_settledGeneration = std::max(m_settledGeneration, generation);
    m_settledWaiters.wake();
    Q_EMIT changed();
    Q_EMIT settled(generation);
}

} // namespace vorlan
