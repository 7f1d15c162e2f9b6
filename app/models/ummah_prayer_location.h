#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// A place for prayer times and where it came from: "device", "ip" or "default"; a saved place that
// stands in for a fresh one says "saved device location", "saved IP location" or "cache".
class UmmahPrayerLocation {
    Q_GADGET
    QML_VALUE_TYPE(ummahPrayerLocation)
    Q_PROPERTY(double latitude MEMBER latitude CONSTANT)
    Q_PROPERTY(double longitude MEMBER longitude CONSTANT)
    Q_PROPERTY(QString timezone READ timezoneText CONSTANT)
    Q_PROPERTY(QString source MEMBER source CONSTANT)
    Q_PROPERTY(QString city READ cityText CONSTANT)
    Q_PROPERTY(QString country READ countryText CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
public:
    using Json = nlohmann::ordered_json;

    static constexpr double kDefaultLatitude = 21.4225;
    static constexpr double kDefaultLongitude = 39.8262;

    double latitude = kDefaultLatitude;
    double longitude = kDefaultLongitude;
    std::optional<QString> timezone; // a name of the time-zone database
    QString source;
    std::optional<QString> city;
    std::optional<QString> country;
    QString label;
    std::optional<QDateTime> updatedAt; // UTC

    // Makkah; never saved.
    static UmmahPrayerLocation defaultLocation();

    // The saved form, members in a fixed order; "updatedAt" in UTC with milliseconds and "Z".
    Json toJson() const;
    // Tolerant: every member by its text form, a missing or unreadable one takes its default, and a
    // missing, null or blank "timezone" is no zone. Fails only when `json` is not an object.
    static UmmahPrayerLocation fromJson(const Json &json);
    // The same place from another source.
    UmmahPrayerLocation copyWith(const QString &newSource) const;

    // The zone trimmed, or "" when there is none.
    QString trimmedTimezone() const { return timezone.value_or(QString()).trimmed(); }
    QString timezoneText() const { return timezone.value_or(QString()); }
    QString cityText() const { return city.value_or(QString()); }
    QString countryText() const { return country.value_or(QString()); }

    friend bool operator==(const UmmahPrayerLocation &, const UmmahPrayerLocation &) = default;
};

namespace ummah {

// A JSON number as it is; anything else by its trimmed text form, read as a decimal number. Empty,
// unreadable and non-finite give none.
std::optional<double> parseDouble(const nlohmann::ordered_json *value);

// City and country, those not blank, joined by ", "; "Approximate location" when neither is.
QString formatLocationLabel(const std::optional<QString> &city, const std::optional<QString> &country);

// The place that an IP service's answer names, or none when it names none. `now` stamps the place.
// ipwhois: a "timezone" that is not an object fails the read (FormatError), so that service is skipped.
std::optional<UmmahPrayerLocation> readIpWhoLocation(const nlohmann::ordered_json &answer,
                                                     const QDateTime &now);
std::optional<UmmahPrayerLocation> readIpInfoLocation(const nlohmann::ordered_json &answer,
                                                      const QDateTime &now);
std::optional<UmmahPrayerLocation> readIpApiLocation(const nlohmann::ordered_json &answer,
                                                     const QDateTime &now);

// The writing of "updatedAt": "2026-03-01T09:30:00.000Z".
QString isoUtcText(const QDateTime &moment);

} // namespace ummah
} // namespace vorlan
