#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// A reciter of the backend. Two reciters are the same reciter when their ids are equal. Optional fields
// reach QML as null when they hold no value.
class Reciter {
    Q_GADGET
    QML_VALUE_TYPE(reciter)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString nameAr READ nameAr CONSTANT)
    Q_PROPERTY(QString country READ country CONSTANT)
    Q_PROPERTY(QVariant countryFlag READ qmlCountryFlag CONSTANT)
    Q_PROPERTY(QString style READ style CONSTANT)
    Q_PROPERTY(bool popular READ popular CONSTANT)
    Q_PROPERTY(bool supportsVersePlayback READ supportsVersePlayback CONSTANT)
    Q_PROPERTY(QVariant availableSurahIds READ qmlAvailableSurahIds CONSTANT)
    Q_PROPERTY(QString metaLine READ metaLine CONSTANT)
    Q_PROPERTY(QString flag READ flag CONSTANT)
public:
    Reciter() = default;
    Reciter(QString id, QString name, QString nameAr, QString country, std::optional<QString> countryFlag,
            QString style, bool popular, bool supportsVersePlayback,
            std::optional<QList<qint64>> availableSurahIds);

    // "id", "name" and "style" are required. The flag comes from "countryFlag", else from "flag".
    // Each element of "availableSurahIds" is kept when its text form is a decimal integer, so 3 and
    // "3" give 3 while 3.0, 4.5 and "x" are dropped.
    static Reciter fromJson(const nlohmann::ordered_json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    // The name in Arabic script.
    const QString &nameAr() const { return m_nameAr; }
    const QString &country() const { return m_country; }
    // The flag emoji as the backend gave it.
    const std::optional<QString> &countryFlag() const { return m_countryFlag; }
    // For example "Murattal" or "Mujawwad".
    const QString &style() const { return m_style; }
    bool popular() const { return m_popular; }
    bool supportsVersePlayback() const { return m_supportsVersePlayback; }
    // None: every surah.
    const std::optional<QList<qint64>> &availableSurahIds() const { return m_availableSurahIds; }

    // The trimmed country, " · " and the style; the style alone without a country.
    QString metaLine() const;
    // The stored flag unless blank; else the flag of a few exact country names; else a microphone.
    QString flag() const;
    // An absent or empty list means every surah.
    Q_INVOKABLE bool supportsSurah(qint64 surahNumber) const;

    friend bool operator==(const Reciter &a, const Reciter &b) { return a.m_id == b.m_id; }

private:
    QVariant qmlCountryFlag() const;
    QVariant qmlAvailableSurahIds() const;

    QString m_id;
    QString m_name;
    QString m_nameAr;
    QString m_country;
    std::optional<QString> m_countryFlag;
    QString m_style;
    bool m_popular = false;
    bool m_supportsVersePlayback = true;
    std::optional<QList<qint64>> m_availableSurahIds;
};

} // namespace vorlan
