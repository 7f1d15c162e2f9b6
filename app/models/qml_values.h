#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// How the records hand their values to QML: optional fields as null when they hold no value, lists
// as variant lists of the records.

namespace vorlan {

template <typename T> QVariant orNull(const std::optional<T> &value) {
    return value ? QVariant::fromValue(*value) : QVariant::fromValue(nullptr);
}

template <typename T> QVariantList toVariantList(const QList<T> &values) {
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

} // namespace vorlan
