#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vorlan::test {

class TaskTimedOut : public std::runtime_error {
public:
    TaskTimedOut() : std::runtime_error("task did not complete within its bound") {}
};

namespace detail {
template <typename T> struct RunState {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    QEventLoop *loop = nullptr;
};
} // namespace detail

// A wait's bound only stops a test that would hang; the sanitizer's build runs several times
// slower, so its waits get that margin too.
inline std::chrono::milliseconds waitBound(std::chrono::milliseconds bound) {
#if defined(__SANITIZE_ADDRESS__)
    return bound * 4;
#else
    return bound;
#endif
}

// Drives a task to completion on the event loop and hands back its value, rethrowing what it
// threw. Throws TaskTimedOut when the bound passes first; the task then goes on detached.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    auto state = std::make_shared<detail::RunState<T>>();
    auto driver = [](QCoro::Task<T> inner, std::shared_ptr<detail::RunState<T>> s) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(inner);
            else
                s->value.emplace(co_await std::move(inner));
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
        if (s->loop)
            s->loop->quit();
    };
    auto running = driver(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(waitBound(bound));
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done)
        throw TaskTimedOut();
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// Processes events until the condition holds or the bound passes; answers the condition.
inline bool waitUntil(const std::function<bool()> &condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    QDeadlineTimer deadline(waitBound(bound));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets the event loop run for the given time.
inline void spinFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace vorlan::test
