#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// One recording of the recitation library.
class LibraryTrack {
    Q_GADGET
    QML_VALUE_TYPE(libraryTrack)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString reciter READ reciter CONSTANT)
    Q_PROPERTY(QVariant surahName READ qmlSurahName CONSTANT)
    Q_PROPERTY(QVariant surahId READ qmlSurahId CONSTANT)
    Q_PROPERTY(QVariant country READ qmlCountry CONSTANT)
    Q_PROPERTY(QString sourceType READ sourceType CONSTANT)
    Q_PROPERTY(QString streamUrl READ streamUrl CONSTANT)
public:
    LibraryTrack() = default;
    LibraryTrack(QString id, QString title, QString reciter, std::optional<QString> surahName,
                 std::optional<qint64> surahId, std::optional<QString> country, QString sourceType,
                 QString streamUrl);

    // "id" is required. "reciterId", "countryFlag", "sourceUrl", "createdAt" (texts) and "sizeBytes"
    // (an integer) are not kept, yet a value of another kind there still fails the read.
    static LibraryTrack fromJson(const nlohmann::ordered_json &json);

    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QString &reciter() const { return m_reciter; }
    const std::optional<QString> &surahName() const { return m_surahName; }
    const std::optional<qint64> &surahId() const { return m_surahId; }
    const std::optional<QString> &country() const { return m_country; }
    // "youtube" unless the backend says otherwise.
    const QString &sourceType() const { return m_sourceType; }
    const QString &streamUrl() const { return m_streamUrl; }

private:
    QVariant qmlSurahName() const;
    QVariant qmlSurahId() const;
    QVariant qmlCountry() const;

    QString m_id;
    QString m_title;
    QString m_reciter;
    std::optional<QString> m_surahName;
    std::optional<qint64> m_surahId;
    std::optional<QString> m_country;
    QString m_sourceType;
    QString m_streamUrl;
};

} // namespace vorlan
