#include "app/core/waiters.h"

#include <QMetaObject>

namespace vorlan {

Waiters::~Waiters() {
    if (m_ended)
        *m_ended = true;
    for (const Entry &entry : std::exchange(m_entries, {})) {
        *entry.woken = false;
        entry.handle.resume();
    }
}

void Waiters::wake() {
    if (m_entries.empty() || m_wakePosted)
        return;
    m_wakePosted = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_wakePosted = false;
            // Taken first: a resumed waiter may wait again, or end the list, and then the rest
            // learn that it has gone.
            bool ended = false;
            m_ended = &ended;
            for (const Entry &entry : std::exchange(m_entries, {})) {
                *entry.woken = !ended;
                entry.handle.resume();
            }
            if (!ended)
                m_ended = nullptr;
        },
        Qt::QueuedConnection);
}

} // namespace vorlan
