#pragma once

#include "app/core/clock.h"
#include "app/core/errors.h"
#include "app/core/log.h"

#include <QObject>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vorlan {

namespace detail {
class RaceSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

template <typename T> struct RaceState {
    bool settled = false;
    bool timedOut = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    RaceSignal signal;
};
} // namespace detail

// Waits for the work at most `bound`, then fails with TimeoutError. The work itself is not
// cancelled: it runs on, and whatever it yields later is dropped. The bound's wait goes with the
// race, so work that wins leaves nothing waiting for the bound.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> work, std::chrono::milliseconds bound,
                           Clock &clock = Clock::system()) {
    auto state = std::make_shared<detail::RaceState<T>>();
    auto runWork = [](QCoro::Task<T> inner, std::shared_ptr<detail::RaceState<T>> s) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(inner);
            else
                s->value.emplace(co_await std::move(inner));
        } catch (...) {
            s->error = std::current_exception();
        }
        if (!s->settled) {
            s->settled = true;
            Q_EMIT s->signal.settled();
        }
    };
    runWork(std::move(work), state);
    if (!state->settled) {
        // The state owns the wait, and the wait only reads the state while it lasts.
        detail::RaceState<T> *race = state.get();
        clock.callAfter(bound, race->signal, [race] {
            if (!race->settled) {
                race->settled = true;
                race->timedOut = true;
                Q_EMIT race->signal.settled();
            }
        });
        co_await qCoro(&state->signal, &detail::RaceSignal::settled);
    }
    if (state->timedOut)
        throw TimeoutError("timed out after " + std::to_string(bound.count()) + " ms");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}

// Starts work nobody awaits. A failure is logged as one line, "<what> <outcome>: <error>", so
// `what` starts with its area: "[player] seek failed: ...". A line that says more than "failed"
// brings its own outcome.
template <typename T>
void runDetached(QCoro::Task<T> work, QString what, QString outcome = QStringLiteral("failed")) {
    auto runner = [](QCoro::Task<T> inner, QString line) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
            logLine(line + QStringLiteral(": ") + errorText(std::current_exception()));
        }
    };
    runner(std::move(work), what + QLatin1Char(' ') + outcome);
}

} // namespace vorlan
