#pragma once

#include "app/core/errors.h"
#include "app/core/waiters.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::test {

// Holds an awaiting fake until the test opens it, optionally with a failure code. A gate that goes
// unopened fails its waiters, so that no fake waits past its test.
class TestGate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    const std::optional<QString> &failure() const { return m_failure; }

    void open() {
        if (m_open)
            return;
        m_open = true;
        m_waiters.wake();
        Q_EMIT opened();
    }
    // Opens the gate with a failure for the waiter to throw.
    void fail(const QString &code) {
        if (m_open)
            return;
        m_failure = code;
        open();
    }
    QCoro::Task<void> wait() {
        while (!m_open) {
            const bool woken = co_await m_waiters.next();
            if (!woken)
                throw Error("the test ended with the gate shut");
        }
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
    std::optional<QString> m_failure;
    Waiters m_waiters;
};

} // namespace vorlan::test
