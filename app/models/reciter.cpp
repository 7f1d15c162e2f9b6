/*
 * Reads a reciter from a JSON object and answers what a view asks of it. fromJson gathers the
 * values first and hands them to the constructor in one go. metaLine, flag and supportsSurah work
 * their answers out from those members on each call, and the two qml getters turn an optional
 * member into its value or null.
 */
#include "app/models/reciter.h"

#include "app/core/json_reader.h"

#include <QVariantList>

namespace vorlan {

namespace {

// The pair of regional indicator symbols that renders as the flag of a two-letter country code.
QString flagOf(const char (&code)[3]) {
    // The indicators start at U+1F1E6 for A and run on to Z, so only capitals fit: "KW" gives
    // 0x1F1E6 + 10 and 0x1F1E6 + 22.
    const char32_t pair[] = {char32_t(0x1F1E6 + (code[0] - 'A')), char32_t(0x1F1E6 + (code[1] - 'A'))};
    return QString::fromUcs4(pair, 2);
}

} // namespace

Reciter::Reciter(QString id, QString name, QString nameAr, QString country,
                 std::optional<QString> countryFlag, QString style, bool popular, bool supportsVersePlayback,
                 std::optional<QList<qint64>> availableSurahIds)
    : m_id(std::move(id)), m_name(std::move(name)), m_nameAr(std::move(nameAr)),
      m_country(std::move(country)), m_countryFlag(std::move(countryFlag)), m_style(std::move(style)),
      m_popular(popular), m_supportsVersePlayback(supportsVersePlayback),
      m_availableSurahIds(std::move(availableSurahIds)) {}

Reciter Reciter::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "Reciter");
    QString id = in.requiredText("id");
    QString name = in.requiredText("name");
    QString nameAr = in.optionalText("nameAr", QString());
    QString country = in.optionalText("country", QString());
    std::optional<QString> countryFlag = in.optionalText("countryFlag");
    // Tests whether there is a value, not whether it is blank; flag() deals with a blank one.
    if (!countryFlag)
        countryFlag = in.optionalText("flag");
    QString style = in.requiredText("style");
    const bool popular = in.optionalBool("popular", false);
    const bool supportsVersePlayback = in.optionalBool("supportsVersePlayback", true);
    std::optional<QList<qint64>> availableSurahIds;
    if (const JsonReader::Json *list = in.optionalArray("availableSurahIds")) {
        // Set before any element is read, so an array without a usable element gives an empty
        // list, not none. supportsSurah treats both alike, but QML sees [] for one and null for
        // the other.
        availableSurahIds.emplace();
        for (const JsonReader::Json &element : *list) {
            if (const std::optional<qint64> number =
                    JsonReader::parseDecimalInteger(JsonReader::textFormOf(element)))
                availableSurahIds->append(*number);
        }
    }
    return Reciter(std::move(id), std::move(name), std::move(nameAr), std::move(country),
                   std::move(countryFlag), std::move(style), popular, supportsVersePlayback,
                   std::move(availableSurahIds));
}

QString Reciter::metaLine() const {
    const QString country = m_country.trimmed();
    if (country.isEmpty())
        return m_style;
    return country + QStringLiteral(" \u00B7 ") + m_style;
}

QString Reciter::flag() const {
    // Only the test trims; the text is returned as stored.
    if (m_countryFlag && !m_countryFlag->trimmed().isEmpty())
        return *m_countryFlag;
    if (m_country == QLatin1String("Kuwait"))
        return flagOf("KW");
    if (m_country == QLatin1String("Egypt"))
        return flagOf("EG");
    if (m_country == QLatin1String("Saudi Arabia"))
        return flagOf("SA");
    // Studio microphone, drawn as an emoji.
    return QStringLiteral("\U0001F399\uFE0F");
}

bool Reciter::supportsSurah(qint64 surahNumber) const {
    if (!m_availableSurahIds || m_availableSurahIds->isEmpty())
        return true;
    return m_availableSurahIds->contains(surahNumber);
}

QVariant Reciter::qmlCountryFlag() const {
    // A variant holding nullptr reaches QML as null; an empty QVariant would arrive as undefined.
    return m_countryFlag ? QVariant(*m_countryFlag) : QVariant::fromValue(nullptr);
}

QVariant Reciter::qmlAvailableSurahIds() const {
    if (!m_availableSurahIds)
        return QVariant::fromValue(nullptr);
    QVariantList list;
    for (qint64 id : *m_availableSurahIds)
        list.append(id);
    return list;
}

} // namespace vorlan
