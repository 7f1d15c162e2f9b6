/*
 * Keeps preferences in an in-memory hash that a test can fill or inspect directly. Reads answer at
 * once, while setting or removing a key runs as a coroutine that counts the attempt, waits out the
 * optional delay, and then either refuses or changes the hash and announces the key.
 */
#pragma once

#include "platform/preference_store.h"

#include <QHash>
#include <qcoro/qcorotimer.h>

namespace vorlan::test {

// In-memory preference store; writes can be made to fail or to take time.
class FakePreferenceStore : public platform::PreferenceStore {
    Q_OBJECT
public:
    bool failWrites = false;
    std::chrono::milliseconds writeDelay{0};
    int writeCount = 0;

    std::optional<Value> value(const QString &key) const override {
        const auto it = values.constFind(key);
        return it == values.constEnd() ? std::nullopt : std::optional<Value>(*it);
    }
    QStringList keys() const override { return values.keys(); }

    QCoro::Task<bool> setValue(const QString &key, Value value) override {
        // The coroutine keeps its own copy, since the caller's key may be gone by the time the
        // delay ends.
        const QString k = key;
        ++writeCount;
        if (writeDelay.count() > 0)
            co_await QCoro::sleepFor(writeDelay);
        // Read after the delay, so a test can still decide the outcome of a pending write.
        if (failWrites)
            co_return false;
        values.insert(k, std::move(value));
        Q_EMIT valueChanged(k);
        co_return true;
    }
    QCoro::Task<bool> remove(const QString &key) override {
        const QString k = key;
        ++writeCount;
        if (writeDelay.count() > 0)
            co_await QCoro::sleepFor(writeDelay);
        if (failWrites)
            co_return false;
        if (values.remove(k) > 0)
            Q_EMIT valueChanged(k);
        co_return true;
    }
    QCoro::Task<bool> clear() override {
        values.clear();
        co_return !failWrites;
    }

    QHash<QString, Value> values;
};

} // namespace vorlan::test
