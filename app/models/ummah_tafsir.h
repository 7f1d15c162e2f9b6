#pragma once

#include "app/models/surah.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// One tafsir source: of UmmahAPI ("ummah:" + key) or of the tafsir dataset ("qel:" + slug).
class UmmahTafsirSource {
    Q_GADGET
    QML_VALUE_TYPE(ummahTafsirSource)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString language MEMBER language CONSTANT)
    Q_PROPERTY(QString author MEMBER author CONSTANT)
    Q_PROPERTY(QString provider MEMBER provider CONSTANT)
    Q_PROPERTY(QString key READ keyText CONSTANT)
    Q_PROPERTY(QVariant numericId READ numericIdValue CONSTANT)
    Q_PROPERTY(bool isArabic READ isArabic CONSTANT)
public:
    using Json = nlohmann::ordered_json;

    QString id;
    QString name;
    QString language;
    QString author;
    QString provider; // "ummah" or "qel4t"
    std::optional<QString> key;
    std::optional<qint64> numericId;

    bool isArabic() const { return language.toLower() == QLatin1String("arabic"); }
    QString keyText() const { return key.value_or(QString()); }
    QVariant numericIdValue() const { return numericId ? QVariant(*numericId) : QVariant(); }

    // One entry of UmmahAPI's list; texts as they are.
    static UmmahTafsirSource fromUmmahApiJson(const Json &json);
    // One edition of the dataset; the slug trimmed.
    static UmmahTafsirSource fromQelTafsirJson(const Json &json);
    // The eight sources offered when neither list gives one.
    static const QList<UmmahTafsirSource> &builtinSources();

    friend bool operator==(const UmmahTafsirSource &, const UmmahTafsirSource &) = default;
};

// One verse with its tafsir, for the tafsir reader.
class UmmahTafsirDetail {
    Q_GADGET
    QML_VALUE_TYPE(ummahTafsirDetail)
    Q_PROPERTY(QString verseKey MEMBER verseKey CONSTANT)
    Q_PROPERTY(vorlan::UmmahTafsirSource source MEMBER source CONSTANT)
    Q_PROPERTY(vorlan::Surah surah MEMBER surah CONSTANT)
    Q_PROPERTY(qint64 ayah MEMBER ayah CONSTANT)
    Q_PROPERTY(QString arabicText MEMBER arabicText CONSTANT)
    Q_PROPERTY(QString translation MEMBER translation CONSTANT)
    Q_PROPERTY(QString editionLabel MEMBER editionLabel CONSTANT)
    Q_PROPERTY(QString excerpt MEMBER excerpt CONSTANT)
    Q_PROPERTY(QString fullText MEMBER fullText CONSTANT)
public:
    QString verseKey;
    UmmahTafsirSource source;
    Surah surah;
    qint64 ayah = 0;
    QString arabicText;
    QString translation;
    QString editionLabel;
    QString excerpt;
    QString fullText;
};

// The home screen's daily reflection.
class UmmahTafsirSnippet {
    Q_GADGET
    QML_VALUE_TYPE(ummahTafsirSnippet)
    Q_PROPERTY(QString verseKey MEMBER verseKey CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
public:
    QString verseKey;
    QString text;

    friend bool operator==(const UmmahTafsirSnippet &, const UmmahTafsirSnippet &) = default;
};

namespace ummah {

using Json = nlohmann::ordered_json;

struct ResolvedTafsirText {
    QString verseKey;
    QString text;
};

struct TafsirVerseRef {
    int surah = 0;
    int ayah = 0;
};

// "ar" -> "arabic" and the like; another word trimmed as it is; blank: "english".
QString normalizeTafsirLanguage(const std::optional<QString> &language);
// Every run of white space one blank, the ends trimmed.
QString compactText(const QString &text);
// The first `length` characters, trailing white space removed, then "..."; a text that fits stays.
QString clip(const QString &text, int length);
// "ummah:" or "qel:" kept; a bare key with "-" is a dataset slug, any other an UmmahAPI key.
QString normalizeTafsirSourceKey(const QString &key);

// The sources of UmmahAPI's list answer ("data" -> "tafasir").
QList<UmmahTafsirSource> readUmmahTafsirSources(const Json &answer);
// The sources of the dataset's editions list.
QList<UmmahTafsirSource> readQelTafsirEditions(const Json &editions);
// One source per id in the order of first appearance, a later one replacing the earlier in its place;
// a source whose key is empty, "." or ".." is left out; nothing left gives the built-ins.
QList<UmmahTafsirSource> mergeTafsirSources(const QList<UmmahTafsirSource> &sources);

// A verse of UmmahAPI: "data" -> "verse_key" and "data" -> "tafsir" -> "text", compacted.
ResolvedTafsirText readUmmahTafsirText(const Json &answer, int surah, int ayah);
// The text of the ayah in a dataset surah file, when the file has it.
std::optional<QString> findQelAyahText(const Json &surahFile, int ayah);
// The text of a dataset verse file.
QString readQelVerseText(const Json &verseFile);

// Whole UTC days since 1 January of the current UTC year.
int dayIndex(const QDateTime &now);
// The reflection's verse of a day index.
TafsirVerseRef dailyVerse(int dayIndex);

} // namespace ummah
} // namespace vorlan
