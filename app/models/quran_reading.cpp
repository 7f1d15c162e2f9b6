/*
 * Converts surah readings between JSON and records. A reading holds a surah, an edition and
 * verses, and each part reads and writes itself, so QuranReading only joins the results; a changed
 * key has to be changed in both fromJson and toJson of its part. The edition also supplies the
 * built-in list, a display label and the text direction.
 */
#include "app/models/quran_reading.h"

#include "app/core/json_reader.h"
#include "app/models/qml_values.h"

namespace vorlan {

namespace {

using Json = nlohmann::ordered_json;

} // namespace

QuranVerseReading::QuranVerseReading(qint64 verseNumber, QString arabicText, QString translationText)
    : m_verseNumber(verseNumber), m_arabicText(std::move(arabicText)),
      m_translationText(std::move(translationText)) {}

QuranVerseReading QuranVerseReading::fromJson(const Json &json) {
    const JsonReader in(json, "QuranVerseReading");
    return QuranVerseReading(in.optionalInteger("verseNumber", 0), in.textForm("arabicText", QString()),
                             in.textForm("translationText", QString()));
}

// toStdString converts to UTF-8, the encoding nlohmann::json expects of its strings.
Json QuranVerseReading::toJson() const {
    return {{"verseNumber", m_verseNumber},
            {"arabicText", m_arabicText.toStdString()},
            {"translationText", m_translationText.toStdString()}};
}

// Repeats the fallbacks of fromJson, so a reading without an edition matches one whose edition is
// an empty object; change both together.
QuranEdition::QuranEdition() : m_language(QStringLiteral("Unknown")), m_direction(QStringLiteral("ltr")) {}

QuranEdition::QuranEdition(QString slug, QString language, QString author, QString direction)
    : m_slug(std::move(slug)), m_language(std::move(language)), m_author(std::move(author)),
      m_direction(std::move(direction)) {}

QuranEdition QuranEdition::fromJson(const Json &json) {
    const JsonReader in(json, "QuranEdition");
    return QuranEdition(in.textForm("slug", QString()), in.textForm("language", QStringLiteral("Unknown")),
                        in.textForm("author", QString()), in.textForm("direction", QStringLiteral("ltr")));
}

Json QuranEdition::toJson() const {
    return {{"slug", m_slug.toStdString()},
            {"name", m_slug.toStdString()},
            {"language", m_language.toStdString()},
            {"author", m_author.toStdString()},
            {"direction", m_direction.toStdString()}};
}

const QList<QuranEdition> &QuranEdition::builtinEditions() {
    // Built once, on the first call, and shared afterwards, so the returned reference stays valid
    // until static objects are destroyed at exit.
    static const QList<QuranEdition> editions = [] {
        const char *const rows[][4] = {
            {"eng-torbelunorigina", "English", "Tor Belun Original", "ltr"},
            {"eng-ilsevarhond", "English", "Ilse Varhond", "ltr"},
            {"eng-saheeh", "English", "Saheeh International", "ltr"},
            {"urd-kovelandi", "Urdu", "Kovelandi", "rtl"},
            {"ben-talvorinekhan", "Bengali", "Talvorine Khan", "ltr"},
        };
        QList<QuranEdition> list;
        for (const auto &row : rows) {
            // Goes through fromJson like an edition read from a reading; the "name" entry does not
            // affect the result.
            list.append(QuranEdition::fromJson({{"slug", row[0]},
                                                {"name", row[0]},
                                                {"language", row[1]},
                                                {"author", row[2]},
                                                {"direction", row[3]}}));
        }
        return list;
    }();
    return editions;
}

QString QuranEdition::label() const {
    // Trimming comes before both tests, so an author of " Unknown " counts as none and an English
    // edition is labelled just "English".
    const QString author = m_author.trimmed();
    if (author.isEmpty() || author.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
        return m_language;
    return m_language + QStringLiteral(" \u2022 ") + author;
}

bool QuranEdition::isRtl() const {
    // Ignores case, so "RTL" counts too; another text, an empty one included, means not right to
    // left.
    return m_direction.toLower() == QLatin1String("rtl");
}

QuranReading::QuranReading(Surah surah, QuranEdition edition, QList<QuranVerseReading> verses)
    : m_surah(std::move(surah)), m_edition(std::move(edition)), m_verses(std::move(verses)) {}

QuranReading QuranReading::fromJson(const Json &json) {
    const JsonReader in(json, "QuranReading");
    Surah surah = Surah::fromJson(in.requiredObject("surah"));
    // A null pointer stands for an absent edition, which then gets the default one.
    const Json *editionObject = in.optionalObject("edition");
    QuranEdition edition = editionObject ? QuranEdition::fromJson(*editionObject) : QuranEdition();
    // Called for its check alone; the number is dropped.
    in.optionalInteger("selectedVerse");
    QList<QuranVerseReading> verses =
        JsonReader::readEach<QuranVerseReading>(in.objectsOnly("verses"), &QuranVerseReading::fromJson);
    return QuranReading(std::move(surah), std::move(edition), std::move(verses));
}

Json QuranReading::toJson(std::optional<qint64> selectedVerse) const {
    // Starts as an array so that a reading without verses writes [] and not null.
    Json verses = Json::array();
    for (const QuranVerseReading &verse : m_verses)
        verses.push_back(verse.toJson());
    Json json = {{"surah", m_surah.toJson()}, {"edition", m_edition.toJson()}};
    // ordered_json keeps insertion order, so adding the key here, before the verses, places it
    // between "edition" and "verses".
    if (selectedVerse)
        json["selectedVerse"] = *selectedVerse;
    json["verses"] = std::move(verses);
    return json;
}

QVariantList QuranReading::qmlVerses() const {
    return toVariantList(m_verses);
}

} // namespace vorlan
