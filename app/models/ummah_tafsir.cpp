/*
 * Reads tafsir sources and verse texts out of the JSON of two providers into one common form, and
 * picks the verse of the day. Each source gets an id made of a provider prefix and its key,
 * "ummah:" or "qel:", and that id is what ties the parts together. The list readers produce
 * sources, mergeTafsirSources drops the unusable ones, removes duplicates by id and falls back to
 * the built-in list, and the text readers return compacted verse text. The functions keep no state
 * between calls beyond constant tables built on first use.
 */
#include "app/models/ummah_tafsir.h"

#include "app/core/json_reader.h"

#include <QHash>
#include <QRegularExpression>

#include <array>

namespace vorlan {
namespace {

using Json = nlohmann::ordered_json;

// The id passed in must be the provider prefix plus the key, as the JSON readers build it, so that
// a built-in and a fetched entry for the same tafsir share one id. numericId stays unset. The
// bytes are decoded as UTF-8 because an author name may hold non-ASCII letters.
UmmahTafsirSource builtin(const char *id, const char *name, const char *language, const char *author,
                          const char *provider, const char *key) {
    UmmahTafsirSource source;
    source.id = QString::fromUtf8(id);
    source.name = QString::fromUtf8(name);
    source.language = QString::fromUtf8(language);
    source.author = QString::fromUtf8(author);
    source.provider = QString::fromUtf8(provider);
    source.key = QString::fromUtf8(key);
    return source;
}

// A key that would not stay one path segment, or names nothing.
bool unusableKey(const std::optional<QString> &key) {
    // An absent key counts as empty. "." and ".." would be taken as steps within a request path,
    // not as names.
    const QString text = key.value_or(QString());
    return text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..");
}

} // namespace

UmmahTafsirSource UmmahTafsirSource::fromUmmahApiJson(const Json &json) {
    const JsonReader in(json, "UmmahAPI tafsir source");
    UmmahTafsirSource source;
    source.key = in.textForm("key");
    // Without a key the id is the bare "ummah:". Such a source is still returned, and
    // mergeTafsirSources drops it later because its key is empty.
    source.id = QStringLiteral("ummah:") + source.key.value_or(QString());
    source.name = in.textForm("name", QStringLiteral("Tafsir"));
    source.language = ummah::normalizeTafsirLanguage(in.textForm("language"));
    source.author = in.textForm("author", QString());
    source.provider = QStringLiteral("ummah");
    return source;
}

UmmahTafsirSource UmmahTafsirSource::fromQelTafsirJson(const Json &json) {
    const JsonReader in(json, "tafsir edition");
    UmmahTafsirSource source;
    // Trimmed once, before use, so that the id and the key are built from the same slug.
    const QString slug = in.textForm("slug", QString()).trimmed();
    source.id = QStringLiteral("qel:") + slug;
    source.name = in.textForm("name", QStringLiteral("Tafsir"));
    source.language = ummah::normalizeTafsirLanguage(in.textForm("language_name"));
    source.author = in.textForm("author_name", QString());
    source.provider = QStringLiteral("qel4t");
    source.key = slug;
    if (const std::optional<QString> id = in.textForm("id"))
        source.numericId = JsonReader::parseDecimalInteger(*id);
    return source;
}

const QList<UmmahTafsirSource> &UmmahTafsirSource::builtinSources() {
    static const QList<UmmahTafsirSource> sources = {
        builtin("ummah:ibn_vessor", "Ibn Vessor (Abridged)", "english", "Hafiz Ibn Vessor", "ummah",
                "ibn_vessor"),
        builtin("ummah:maarif", "Ma'arif al-Qur'an", "english", "Mufti Tarvon Dorel", "ummah", "maarif"),
        builtin("ummah:muyassar", "Tafsir Muyassar", "arabic", "Ministry of Islamic Affairs, Saudi Arabia",
                "ummah", "muyassar"),
        builtin("ummah:ibn_vessor_ar", "Tafsir Ibn Vessor", "arabic", "Hafiz Ibn Vessor", "ummah",
                "ibn_vessor_ar"),
        builtin("qel:ar-tafsir-muyassar", "Tafsir Muyassar", "arabic", "المیسر", "qel4t",
                "ar-tafsir-muyassar"),
        builtin("qel:en-tafsir-maarif-ul-quran", "Maarif-ul-Quran", "english", "Mufti Tarvon Dorel", "qel4t",
                "en-tafsir-maarif-ul-quran"),
        builtin("qel:bn-tafsir-ahsanul-bayaan", "Tafsir Ahsanul Bayaan", "bengali", "Bayaan Foundation",
                "qel4t", "bn-tafsir-ahsanul-bayaan"),
        builtin("qel:ur-tafsir-bayan-ul-quran", "Tafsir Bayan ul Quran", "urdu", "Dr. Kemil Varosh", "qel4t",
                "ur-tafsir-bayan-ul-quran"),
    };
    return sources;
}

namespace ummah {

QString normalizeTafsirLanguage(const std::optional<QString> &language) {
    const QString trimmed = language.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("english");
    static const QHash<QString, QString> words = {
        {QStringLiteral("ar"), QStringLiteral("arabic")},
        {QStringLiteral("arabic"), QStringLiteral("arabic")},
        {QStringLiteral("en"), QStringLiteral("english")},
        {QStringLiteral("english"), QStringLiteral("english")},
        {QStringLiteral("nl"), QStringLiteral("dutch")},
        {QStringLiteral("bn"), QStringLiteral("bengali")},
        {QStringLiteral("bengali"), QStringLiteral("bengali")},
        {QStringLiteral("ur"), QStringLiteral("urdu")},
        {QStringLiteral("urdu"), QStringLiteral("urdu")},
        {QStringLiteral("hi"), QStringLiteral("hindi")},
        {QStringLiteral("hindi"), QStringLiteral("hindi")},
    };
    // Only the lookup is lower-cased: " AR " gives "arabic", while an unlisted "Turkish" comes
    // back with its capital.
    return words.value(trimmed.toLower(), trimmed);
}

QString compactText(const QString &text) {
    // The Unicode option makes \s match blanks beyond ASCII too, such as the no-break space.
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString compacted = text;
    compacted.replace(blanks, QStringLiteral(" "));
    return compacted.trimmed();
}

QString clip(const QString &text, int length) {
    if (text.size() <= length)
        return text;
    QString cut = text.left(length);
    // Half a character is none.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    // Runs after the surrogate check, since a leftover half character would hide the blanks before
    // it. For "abc def" and length 4, the cut "abc " becomes "abc" and the result is "abc...", so
    // the dots may carry the result past `length`.
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QStringLiteral("...");
}

QString normalizeTafsirSourceKey(const QString &key) {
    const QString trimmed = key.trimmed();
    if (trimmed.startsWith(QLatin1String("ummah:")) || trimmed.startsWith(QLatin1String("qel:")))
        return trimmed;
    // "ibn_vessor" becomes "ummah:ibn_vessor" and "ar-tafsir-muyassar" becomes
    // "qel:ar-tafsir-muyassar".
    return (trimmed.contains(QLatin1Char('-')) ? QStringLiteral("qel:") : QStringLiteral("ummah:")) + trimmed;
}

QList<UmmahTafsirSource> readUmmahTafsirSources(const Json &answer) {
    const JsonReader in(answer, "UmmahAPI tafsir list");
    const Json *data = in.optionalObject("data");
    if (!data)
        return {};
    const JsonReader list(*data, "UmmahAPI tafsir list data");
    return JsonReader::readEach<UmmahTafsirSource>(list.objectsOnly("tafasir"),
                                                   UmmahTafsirSource::fromUmmahApiJson);
}

QList<UmmahTafsirSource> readQelTafsirEditions(const Json &editions) {
    QList<UmmahTafsirSource> sources;
    // The editions are a bare top-level array. Anything else gives an empty list, which lets the
    // merge fall back to the built-ins.
    if (!editions.is_array())
        return sources;
    for (const Json &edition : editions) {
        if (edition.is_object())
            sources.append(UmmahTafsirSource::fromQelTafsirJson(edition));
    }
    return sources;
}

QList<UmmahTafsirSource> mergeTafsirSources(const QList<UmmahTafsirSource> &sources) {
    QList<UmmahTafsirSource> merged;
    // Maps an id to its index in `merged`. The indexes stay valid because entries are only
    // appended or overwritten, never removed.
    QHash<QString, qsizetype> positions;
    for (const UmmahTafsirSource &source : sources) {
        // Keys come from outside lists and go into request paths.
        if (unusableKey(source.key))
            continue;
        const auto known = positions.constFind(source.id);
        if (known != positions.constEnd()) {
            // For ids a, b, a the third source overwrites index 0, so the result is the later a,
            // then b.
            merged[*known] = source;
            continue;
        }
        positions.insert(source.id, merged.size());
        merged.append(source);
    }
    return merged.isEmpty() ? UmmahTafsirSource::builtinSources() : merged;
}

ResolvedTafsirText readUmmahTafsirText(const Json &answer, int surah, int ayah) {
    const JsonReader in(answer, "UmmahAPI tafsir");
    // For surah 2 and ayah 255 this is "2:255", used when the answer names no verse key.
    const QString fallbackKey = QString::number(surah) + QLatin1Char(':') + QString::number(ayah);
    const Json *data = in.optionalObject("data");
    if (!data)
        return {fallbackKey, QString()};
    const JsonReader verse(*data, "UmmahAPI tafsir data");
    ResolvedTafsirText resolved;
    resolved.verseKey = verse.textForm("verse_key", fallbackKey);
    if (const Json *tafsir = verse.optionalObject("tafsir"))
        resolved.text = compactText(JsonReader(*tafsir, "UmmahAPI tafsir text").textForm("text", QString()));
    return resolved;
}

std::optional<QString> findQelAyahText(const Json &surahFile, int ayah) {
    const JsonReader in(surahFile, "tafsir surah file");
    for (const Json *entry : in.objectsOfAnyList("ayahs")) {
        const JsonReader verse(*entry, "tafsir surah file ayah");
        const std::optional<QString> number = verse.textForm("ayah");
        // The first matching entry wins. One that matches but has no text gives an empty string,
        // whereas nullopt means that no entry has this ayah number.
        if (number && JsonReader::parseDecimalInteger(*number) == qint64(ayah))
            return compactText(verse.textForm("text", QString()));
    }
    return std::nullopt;
}

QString readQelVerseText(const Json &verseFile) {
    return compactText(JsonReader(verseFile, "tafsir verse file").textForm("text", QString()));
}

int dayIndex(const QDateTime &now) {
    // Counting in UTC gives the same index on every device at the same moment, whatever its zone.
    // 1 January is 0 and 1 February is 31.
    const QDate today = now.toUTC().date();
    return int(QDate(today.year(), 1, 1).daysTo(today));
}

TafsirVerseRef dailyVerse(int index) {
    static constexpr std::array<TafsirVerseRef, 6> verses = {
        {{1, 1}, {1, 2}, {2, 255}, {36, 1}, {67, 1}, {112, 1}}};
    // In C++ the remainder of a negative number is negative or zero, so 6 is added before the
    // second remainder: -1 gives -1, then 5, and picks 112:1. Index 8 gives 2 and picks 2:255. The
    // 6 must match the size of the array.
    const int slot = ((index % 6) + 6) % 6;
    return verses[size_t(slot)];
}

} // namespace ummah
} // namespace vorlan
