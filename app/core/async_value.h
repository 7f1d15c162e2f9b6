#pragma once

#include "app/core/waiters.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <exception>
#include <functional>
#include <optional>

namespace vorlan {

// What a screen draws of a value that arrives later: loading, failed or loaded.
//  - loading shows only before the first outcome and after a change of what the value depends on;
//  - after an explicit refresh the previous outcome stays until the new one arrives;
//  - a failed recompute shows the failure, even over an earlier value.
class AsyncValueBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QVariant value READ variantValue NOTIFY changed)
public:
    using QObject::QObject;

    // True while the loading state is what is shown.
    bool loading() const { return m_showLoading; }
    // True while any computation runs, also one behind a kept outcome.
    bool refreshing() const { return m_running; }
    bool hasError() const { return !m_showLoading && m_error != nullptr; }
    virtual bool hasValue() const = 0;
    virtual QVariant variantValue() const = 0;
    std::exception_ptr error() const { return m_showLoading ? nullptr : m_error; }

    // Starts the first computation unless one has run or runs.
    Q_INVOKABLE void ensureStarted();
    // Recomputes and keeps the shown outcome until the new one arrives.
    Q_INVOKABLE void refresh();
    // Recomputes because an input changed: the loading state shows meanwhile.
    Q_INVOKABLE void dependencyChanged();
    // Recomputes as refresh() does and completes once the new outcome is in. Fails when the value
    // goes first.
    QCoro::Task<void> refreshAndWait();

Q_SIGNALS:
    void changed();
    void settled(int generation);

protected:
    enum class Outcome { Value, Error };
    // Runs one computation; calls settle() with its generation when done.
    virtual void compute(int generation) = 0;
    virtual void clearValue() = 0;
    // Applies an outcome unless a newer computation has started since.
    bool accept(int generation);
    void settle(int generation, std::exception_ptr error);

private:
    int start(bool showLoading);

    int m_generation = 0;
    bool m_started = false;
    bool m_running = false;
    bool m_showLoading = true;
    std::exception_ptr m_error;
    int m_settledGeneration = 0;
    Waiters m_settledWaiters;
};

template <typename T> class AsyncValue : public AsyncValueBase {
public:
    using Compute = std::function<QCoro::Task<T>()>;
    using ToVariant = std::function<QVariant(const T &)>;

    explicit AsyncValue(Compute compute, ToVariant toVariant = {}, QObject *parent = nullptr)
        : AsyncValueBase(parent), m_compute(std::move(compute)), m_toVariant(std::move(toVariant)) {}

    void setCompute(Compute compute) { m_compute = std::move(compute); }

    // Replaces the shown value without a computation, for an operation of the holder's owner
    // (a further page appended). Only while a value is shown; answers whether it was.
    bool publish(T value) {
        if (!hasValue())
            return false;
        m_value = std::move(value);
        Q_EMIT changed();
        return true;
    }

    // The value shown (null while loading or failed).
    const T *value() const { return (!loading() && !hasError() && m_value) ? &*m_value : nullptr; }
    bool hasValue() const override { return value() != nullptr; }
    QVariant variantValue() const override {
        const T *v = value();
        if (!v)
            return {};
        if (m_toVariant)
            return m_toVariant(*v);
        if constexpr (std::is_constructible_v<QVariant, T>)
            return QVariant(*v);
        else
            return QVariant::fromValue(*v);
    }

protected:
    void compute(int generation) override { run(generation); }
    void clearValue() override { m_value.reset(); }

private:
    QCoro::Task<void> run(int generation) {
        // The holder may be gone when the computation ends.
        QPointer<QObject> alive(this);
        std::exception_ptr failure;
        std::optional<T> result;
        try {
            result.emplace(co_await m_compute());
        } catch (...) {
            failure = std::current_exception();
        }
        if (alive && accept(generation)) {
            if (result)
                m_value = std::move(result);
            settle(generation, failure);
        }
    }

    Compute m_compute;
    ToVariant m_toVariant;
    std::optional<T> m_value;
};

} // namespace vorlan
