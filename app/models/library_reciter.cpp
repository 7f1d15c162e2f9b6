/*
 * Builds a reciter record from a JSON object and hands its optional texts to QML. fromJson reads
 * the keys through JsonReader and passes the values to the constructor, while the three qml
 * getters turn a missing text into null.
 */
#include "app/models/library_reciter.h"

#include "app/core/json_reader.h"
#include "app/models/qml_values.h"

namespace vorlan {

LibraryReciter::LibraryReciter(QString id, QString name, std::optional<QString> country,
                               std::optional<QString> countryFlag, std::optional<QString> photoUrl,
                               qint64 trackCount, QString kind)
    : m_id(std::move(id)), m_name(std::move(name)), m_country(std::move(country)),
      m_countryFlag(std::move(countryFlag)), m_photoUrl(std::move(photoUrl)), m_trackCount(trackCount),
      m_kind(std::move(kind)) {}

LibraryReciter LibraryReciter::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "LibraryReciter");
    // Reading into named locals fixes the order of the reads; as constructor arguments they would
    // run in an unspecified order.
    QString id = in.optionalText("id", QString());
    QString name = in.optionalText("name", QStringLiteral("Unknown Reciter"));
    // With no fallback argument an absent text stays an empty optional, so QML sees null and not
    // an empty string.
    std::optional<QString> country = in.optionalText("country");
    std::optional<QString> countryFlag = in.optionalText("countryFlag");
    std::optional<QString> photoUrl = in.optionalText("photoUrl");
    const qint64 trackCount = in.number("trackCount", 0);
    QString kind = in.optionalText("kind", QStringLiteral("library"));
    return LibraryReciter(std::move(id), std::move(name), std::move(country), std::move(countryFlag),
                          std::move(photoUrl), trackCount, std::move(kind));
}

QVariant LibraryReciter::qmlCountry() const {
    return orNull(m_country);
}
QVariant LibraryReciter::qmlCountryFlag() const {
    return orNull(m_countryFlag);
}
QVariant LibraryReciter::qmlPhotoUrl() const {
    return orNull(m_photoUrl);
}

} // namespace vorlan
