#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace vorlan::platform {

// Typed key-value store for user choices and response caches. Every value is loaded when the
// store opens, so reads are synchronous; writes complete once they are durable.
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kPreferenceStore;
    using Value = std::variant<bool, qint64, double, QString, QStringList>;

    using QObject::QObject;

    virtual std::optional<Value> value(const QString &key) const = 0;
    virtual QStringList keys() const = 0;
    // Each returns false when the value could not be stored; memory then keeps the old value.
    virtual QCoro::Task<bool> setValue(const QString &key, Value value) = 0;
    virtual QCoro::Task<bool> remove(const QString &key) = 0;
    virtual QCoro::Task<bool> clear() = 0;

    bool contains(const QString &key) const { return value(key).has_value(); }
    // A getter answers nothing when the key is absent or holds another type.
    std::optional<bool> getBool(const QString &key) const { return get<bool>(key); }
    std::optional<qint64> getInt(const QString &key) const { return get<qint64>(key); }
    std::optional<double> getDouble(const QString &key) const { return get<double>(key); }
    std::optional<QString> getString(const QString &key) const { return get<QString>(key); }
    std::optional<QStringList> getStringList(const QString &key) const { return get<QStringList>(key); }

    QCoro::Task<bool> setBool(const QString &key, bool v) { return setValue(key, Value(v)); }
    QCoro::Task<bool> setInt(const QString &key, qint64 v) { return setValue(key, Value(v)); }
    QCoro::Task<bool> setDouble(const QString &key, double v) { return setValue(key, Value(v)); }
    QCoro::Task<bool> setString(const QString &key, const QString &v) { return setValue(key, Value(v)); }
    QCoro::Task<bool> setStringList(const QString &key, const QStringList &v) {
        return setValue(key, Value(v));
    }

Q_SIGNALS:
    void valueChanged(const QString &key);

private:
    template <typename T> std::optional<T> get(const QString &key) const {
        const auto v = value(key);
        if (!v)
            return std::nullopt;
        if (const T *typed = std::get_if<T>(&*v))
            return *typed;
        return std::nullopt;
    }
};

} // namespace vorlan::platform
