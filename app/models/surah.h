#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

namespace vorlan {

// One chapter of the Quran. Two surahs are the same surah when their numbers are equal.
class Surah {
    Q_GADGET
    QML_VALUE_TYPE(surah)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString nameEn READ nameEn CONSTANT)
    Q_PROPERTY(QString nameTr READ nameTr CONSTANT)
    Q_PROPERTY(qint64 verses READ verses CONSTANT)
    Q_PROPERTY(qint64 juz READ juz CONSTANT)
    Q_PROPERTY(QString revelation READ revelation CONSTANT)
    Q_PROPERTY(bool isMeccan READ isMeccan CONSTANT)
public:
    Surah() = default;
    Surah(qint64 id, QString name, QString nameEn, QString nameTr, qint64 verses, qint64 juz,
          QString revelation);

    // "id", "nameEn", "verses", "juz" and "revelation" are required; "nameTr" defaults to "nameEn".
    static Surah fromJson(const nlohmann::ordered_json &json);
    // The surah object of the reading format, all seven keys.
    nlohmann::ordered_json toJson() const;

    qint64 id() const { return m_id; }
    // The Arabic name.
    const QString &name() const { return m_name; }
    // The transliterated name.
    const QString &nameEn() const { return m_nameEn; }
    // The English meaning.
    const QString &nameTr() const { return m_nameTr; }
    qint64 verses() const { return m_verses; }
    // The juz in which the surah begins.
    qint64 juz() const { return m_juz; }
    // "meccan" or "medinan".
    const QString &revelation() const { return m_revelation; }
    // Case matters: "Meccan" is not meccan.
    bool isMeccan() const { return m_revelation == QLatin1String("meccan"); }

    friend bool operator==(const Surah &a, const Surah &b) { return a.m_id == b.m_id; }

private:
    qint64 m_id = 0;
    QString m_name;
    QString m_nameEn;
    QString m_nameTr;
    qint64 m_verses = 0;
    qint64 m_juz = 0;
    QString m_revelation;
};

// The surah of that number in the list, or none.
const Surah *findSurah(const QList<Surah> &surahs, qint64 number);

} // namespace vorlan
