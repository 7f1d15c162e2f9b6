#pragma once

#include <QObject>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::test {

// Holds an awaiting fake until the test opens it, optionally with a failure code.
class TestGate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    const std::optional<QString> &failure() const { return m_failure; }

    void open() {
        if (m_open)
            return;
        m_open = true;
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
        if (!m_open)
            co_await qCoro(this, &TestGate::opened);
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
    std::optional<QString> m_failure;
};

} // namespace vorlan::test
