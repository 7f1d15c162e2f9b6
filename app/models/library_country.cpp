/*
 * Reads a country entry with its optional flag and track count from JSON.
 */
#include "app/models/library_country.h"

#include "app/core/json_reader.h"

namespace vorlan {

LibraryCountry::LibraryCountry(QString name, std::optional<QString> flag, qint64 trackCount)
    : m_name(std::move(name)), m_flag(std::move(flag)), m_trackCount(trackCount) {}

LibraryCountry LibraryCountry::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "LibraryCountry");
    // Only the name gets a placeholder; a missing flag stays an empty optional.
    QString name = in.optionalText("name", QStringLiteral("Unknown"));
    std::optional<QString> flag = in.optionalText("flag");
    const qint64 trackCount = in.number("trackCount", 0);
    return LibraryCountry(std::move(name), std::move(flag), trackCount);
}

QVariant LibraryCountry::qmlFlag() const {
    // A variant holding nullptr reaches QML as null, whereas an invalid QVariant would arrive as
    // undefined.
    return m_flag ? QVariant(*m_flag) : QVariant::fromValue(nullptr);
}

} // namespace vorlan
