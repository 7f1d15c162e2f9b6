#pragma once

#include <QObject>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace vorlan {

namespace detail {
class SharedTaskSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void settled();
};
} // namespace detail

// One run of some work that many may await: it starts when made, runs once, and every awaiter gets
// its own copy of the result or the same failure, also one that starts awaiting after the end.
// Copies share the run; the run goes on when every copy and awaiter is gone.
template <typename T> class SharedTask {
public:
    explicit SharedTask(QCoro::Task<T> work) : m_state(std::make_shared<State>()) {
        drive(std::move(work), m_state);
    }

    bool isDone() const { return m_state->done; }

    QCoro::Task<T> result() const {
        // A named copy: the state outlives this handle while the awaiter waits.
        const std::shared_ptr<State> state = m_state;
        if (!state->done) {
            auto settled = qCoro(&state->signal, &detail::SharedTaskSignal::settled);
            co_await std::move(settled);
        }
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            // QCoro moves from an lvalue handed to co_return: each awaiter returns its own copy.
            T copy = *state->value;
            co_return copy;
        }
    }

private:
    struct State {
        bool done = false;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        detail::SharedTaskSignal signal;
    };

    static QCoro::Task<void> drive(QCoro::Task<T> work, std::shared_ptr<State> state) {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(work);
            else
                state->value.emplace(co_await std::move(work));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        Q_EMIT state->signal.settled();
    }

    std::shared_ptr<State> m_state;
};

} // namespace vorlan
