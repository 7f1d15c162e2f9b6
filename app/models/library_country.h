#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// A country of the recitation library.
class LibraryCountry {
    Q_GADGET
    QML_VALUE_TYPE(libraryCountry)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant flag READ qmlFlag CONSTANT)
    Q_PROPERTY(qint64 trackCount READ trackCount CONSTANT)
public:
    LibraryCountry() = default;
    LibraryCountry(QString name, std::optional<QString> flag, qint64 trackCount);

    // Every key is optional; "trackCount" takes any number, truncated toward zero.
    static LibraryCountry fromJson(const nlohmann::ordered_json &json);

    const QString &name() const { return m_name; }
    const std::optional<QString> &flag() const { return m_flag; }
    qint64 trackCount() const { return m_trackCount; }

private:
    QVariant qmlFlag() const;

    QString m_name;
    std::optional<QString> m_flag;
    qint64 m_trackCount = 0;
};

} // namespace vorlan
