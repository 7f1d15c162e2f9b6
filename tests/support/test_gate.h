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

    void open(std::optional<QString> failure = std::nullopt) {
        if (m_open)
            return;
        m_open = true;
        m_failure = std::move(failure);
        Q_EMIT opened();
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
