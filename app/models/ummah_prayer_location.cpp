/*
 * Makes prayer locations from a saved JSON object, from the answers of three IP lookup services or
 * from a fixed default, and writes them back to JSON. Each service reader knows where its answer
 * keeps the values, takes the coordinates through parseDouble and gives none unless both can be
 * read; ipPlace then puts the place together. fromJson is the lenient way in: where a reader gives
 * up on a coordinate, it uses the default one.
 */
#include "app/models/ummah_prayer_location.h"

#include "app/core/errors.h"
#include "app/core/json_reader.h"

#include <cmath>

namespace vorlan {
namespace {

using Json = nlohmann::ordered_json;

// An absent text is written as null, so the saved object has the same keys for every place.
Json textOrNull(const std::optional<QString> &text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

// A missing member and a JSON null both give a null pointer. Otherwise the pointer leads into
// `object`, which must outlive it.
const Json *member(const Json &object, const char *key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A member's text form, trimmed; an empty text is no text.
std::optional<QString> trimmedMember(const JsonReader &in, const char *key) {
    const std::optional<QString> text = in.textForm(key);
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

UmmahPrayerLocation ipPlace(double latitude, double longitude, std::optional<QString> timezone,
                            std::optional<QString> city, std::optional<QString> country,
                            const QDateTime &now) {
    UmmahPrayerLocation place;
    place.latitude = latitude;
    place.longitude = longitude;
    place.timezone = std::move(timezone);
    place.source = QStringLiteral("ip");
    // Made before city and country are moved into the place, as it reads both.
    place.label = ummah::formatLocationLabel(city, country);
    place.city = std::move(city);
    place.country = std::move(country);
    place.updatedAt = now.toUTC();
    return place;
}

} // namespace

// The coordinates are the members' initial values, and updatedAt stays empty.
UmmahPrayerLocation UmmahPrayerLocation::defaultLocation() {
    UmmahPrayerLocation place;
    place.timezone = QStringLiteral("Asia/Riyadh");
    place.source = QStringLiteral("default");
    place.city = QStringLiteral("Makkah");
    place.country = QStringLiteral("Saudi Arabia");
    place.label = QStringLiteral("Makkah, Saudi Arabia");
    return place;
}

Json UmmahPrayerLocation::toJson() const {
    // The order of these assignments is the order of the written members.
    Json out = Json::object();
    out["latitude"] = latitude;
    out["longitude"] = longitude;
    out["timezone"] = textOrNull(timezone);
    out["source"] = source.toStdString();
    out["city"] = textOrNull(city);
    out["country"] = textOrNull(country);
    out["label"] = label.toStdString();
    out["updatedAt"] = updatedAt ? Json(ummah::isoUtcText(*updatedAt).toStdString()) : Json(nullptr);
    return out;
}

UmmahPrayerLocation UmmahPrayerLocation::fromJson(const Json &json) {
    const JsonReader in(json, "UmmahPrayerLocation");
    UmmahPrayerLocation place;
    place.latitude = ummah::parseDouble(member(json, "latitude")).value_or(kDefaultLatitude);
    place.longitude = ummah::parseDouble(member(json, "longitude")).value_or(kDefaultLongitude);
    // A blank zone is none: a stand-in zone would give another place's clock.
    place.timezone = trimmedMember(in, "timezone");
    place.source = in.textForm("source", QStringLiteral("cache"));
    place.city = in.textForm("city");
    place.country = in.textForm("country");
    place.label = in.textForm("label", QStringLiteral("Saved location"));
    if (const std::optional<QString> stamp = in.textForm("updatedAt")) {
        // Converted before the year is checked, so the UTC year counts: 9999-12-31T23:00:00-02:00
        // falls in the year 10000 and is dropped. A stamp without an offset is read as local time.
        const QDateTime parsed = QDateTime::fromString(stamp->trimmed(), Qt::ISODateWithMs).toUTC();
        // A moment the saved form cannot write back is none.
        if (parsed.isValid() && parsed.date().year() >= 1 && parsed.date().year() <= 9999)
            place.updatedAt = parsed;
    }
    return place;
}

// Everything but the source is kept, updatedAt included, so the copy does not look newer than the
// place it came from.
UmmahPrayerLocation UmmahPrayerLocation::copyWith(const QString &newSource) const {
    UmmahPrayerLocation copy = *this;
    copy.source = newSource;
    return copy;
}

namespace ummah {

std::optional<double> parseDouble(const Json *value) {
    if (!value)
        return std::nullopt;
    double number = 0;
    if (value->is_number()) {
        number = value->get<double>();
    } else {
        const QString text = JsonReader::textFormOf(*value).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        bool ok = false;
        number = text.toDouble(&ok); // always the C locale
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

QString formatLocationLabel(const std::optional<QString> &city, const std::optional<QString> &country) {
    QStringList parts;
    for (const std::optional<QString> &part : {city, country}) {
        // A missing part becomes an empty text and is left out like a blank one: " Makkah "
        // without a country gives "Makkah", with no comma.
        const QString trimmed = part.value_or(QString()).trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts.isEmpty() ? QStringLiteral("Approximate location") : parts.join(QStringLiteral(", "));
}

std::optional<UmmahPrayerLocation> readIpWhoLocation(const Json &answer, const QDateTime &now) {
    const JsonReader in(answer, "ipwhois answer");
    // An answer that reports failure is refused before its coordinates are looked at.
    if (in.isFalse("success"))
        return std::nullopt;
    const std::optional<double> latitude = parseDouble(member(answer, "latitude"));
    const std::optional<double> longitude = parseDouble(member(answer, "longitude"));
    if (!latitude || !longitude)
        return std::nullopt;
    std::optional<QString> timezone;
    // This service nests the zone, as in {"timezone": {"id": "Asia/Riyadh"}}. Without a zone the
    // place still counts, only its timezone is none.
    if (const Json *zone = in.optionalObject("timezone"))
        timezone = trimmedMember(JsonReader(*zone, "ipwhois timezone"), "id");
    return ipPlace(*latitude, *longitude, std::move(timezone), trimmedMember(in, "city"),
                   trimmedMember(in, "country"), now);
}

std::optional<UmmahPrayerLocation> readIpInfoLocation(const Json &answer, const QDateTime &now) {
    const JsonReader in(answer, "IPinfo answer");
    // Both coordinates come in one text, such as "21.4225,39.8262".
    const QString loc = in.textForm("loc", QString()).trimmed();
    if (loc.isEmpty() || !loc.contains(QLatin1Char(',')))
        return std::nullopt;
    const QStringList parts = loc.split(QLatin1Char(','));
    // "1,2,3" gives three parts and is refused here. "21.4," gives two, the second empty, which
    // parseDouble refuses.
    if (parts.size() != 2)
        return std::nullopt;
    // parseDouble takes a JSON value, so each half is wrapped as JSON text. It trims the text, so
    // a space after the comma does no harm.
    const Json latitudeText = parts[0].toStdString();
    const Json longitudeText = parts[1].toStdString();
    const std::optional<double> latitude = parseDouble(&latitudeText);
    const std::optional<double> longitude = parseDouble(&longitudeText);
    if (!latitude || !longitude)
        return std::nullopt;
    return ipPlace(*latitude, *longitude, trimmedMember(in, "timezone"), trimmedMember(in, "city"),
                   trimmedMember(in, "country"), now);
}

std::optional<UmmahPrayerLocation> readIpApiLocation(const Json &answer, const QDateTime &now) {
    const JsonReader in(answer, "ipapi answer");
    const std::optional<double> latitude = parseDouble(member(answer, "latitude"));
    const std::optional<double> longitude = parseDouble(member(answer, "longitude"));
    if (!latitude || !longitude)
        return std::nullopt;
    // Here the country's name is read from "country_name", not from "country" as in the other two.
    return ipPlace(*latitude, *longitude, trimmedMember(in, "timezone"), trimmedMember(in, "city"),
                   trimmedMember(in, "country_name"), now);
}

QString isoUtcText(const QDateTime &moment) {
    // The conversion brings the "Z": Qt writes a local time in this format without any offset.
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace ummah
} // namespace vorlan
