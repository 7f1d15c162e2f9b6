#pragma once

#include "app/services/api_error_text.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace vorlan {

// Awaits the task. When it fails because the backend cannot be reached, `fallback()` answers
// instead: a T it gives is the result; a std::optional<T> is the result when it holds a value, and
// otherwise the task's failure propagates. A fallback may also throw a failure of its own, such as
// the sentence for what is not there offline. Every other failure propagates unchanged.
template <typename T, typename Fallback>
QCoro::Task<T> orWhenUnreachable(QCoro::Task<T> task, Fallback fallback) {
    std::exception_ptr failure;
    try {
        co_return co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (looksLikeConnectivityError(failure)) {
        if constexpr (std::is_same_v<std::remove_cvref_t<std::invoke_result_t<Fallback &>>, T>) {
            co_return fallback();
        } else {
            if (std::optional<T> value = fallback())
                co_return std::move(*value);
        }
    }
    std::rethrow_exception(failure);
}

} // namespace vorlan
