/*
 * Holds one reciter as a value without setters that C++ and QML share. C++ reads the optional
 * texts as std::optional, whereas QML reads the same members through private getters that return
 * QVariant.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// A reciter of the recitation library.
class LibraryReciter {
    // A gadget has no signals, so QML gets no notice of a change; CONSTANT properties fit a record
    // that is replaced whole.
    Q_GADGET
    QML_VALUE_TYPE(libraryReciter)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant country READ qmlCountry CONSTANT)
    Q_PROPERTY(QVariant countryFlag READ qmlCountryFlag CONSTANT)
    Q_PROPERTY(QVariant photoUrl READ qmlPhotoUrl CONSTANT)
    Q_PROPERTY(qint64 trackCount READ trackCount CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
public:
    // Leaves the texts empty, kind included; the fallbacks "Unknown Reciter" and "library" come
    // from fromJson alone.
    LibraryReciter() = default;
    LibraryReciter(QString id, QString name, std::optional<QString> country,
                   std::optional<QString> countryFlag, std::optional<QString> photoUrl, qint64 trackCount,
                   QString kind);

    // Every key is optional; "trackCount" takes any number, truncated toward zero.
    static LibraryReciter fromJson(const nlohmann::ordered_json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &country() const { return m_country; }
    const std::optional<QString> &countryFlag() const { return m_countryFlag; }
    const std::optional<QString> &photoUrl() const { return m_photoUrl; }
    qint64 trackCount() const { return m_trackCount; }
    // "library" unless the backend says otherwise.
    const QString &kind() const { return m_kind; }

private:
    // These can be private and still serve as READ functions, because the code moc generates for
    // Q_GADGET runs as a member of the class.
    QVariant qmlCountry() const;
    QVariant qmlCountryFlag() const;
    QVariant qmlPhotoUrl() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_country;
    std::optional<QString> m_countryFlag;
    std::optional<QString> m_photoUrl;
    qint64 m_trackCount = 0;
    QString m_kind;
};

} // namespace vorlan
