/*
 * Turns a JSON object into a track and exposes its three optional fields to QML. fromJson reads
 * the kept keys first, then checks five keys it drops, and builds the record last.
 */
#include "app/models/library_track.h"

#include "app/core/json_reader.h"

namespace vorlan {

LibraryTrack::LibraryTrack(QString id, QString title, QString reciter, std::optional<QString> surahName,
                           std::optional<qint64> surahId, std::optional<QString> country, QString sourceType,
                           QString streamUrl)
    : m_id(std::move(id)), m_title(std::move(title)), m_reciter(std::move(reciter)),
      m_surahName(std::move(surahName)), m_surahId(surahId), m_country(std::move(country)),
      m_sourceType(std::move(sourceType)), m_streamUrl(std::move(streamUrl)) {}

LibraryTrack LibraryTrack::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "LibraryTrack");
    // The one key without a fallback among the kept texts that must be there; a track with no
    // streamUrl is still built, with an empty one.
    QString id = in.requiredText("id");
    QString title = in.optionalText("title", QStringLiteral("Untitled"));
    QString reciter = in.optionalText("reciter", QStringLiteral("Unknown Reciter"));
    std::optional<QString> surahName = in.optionalText("surahName");
    const std::optional<qint64> surahId = in.optionalInteger("surahId");
    std::optional<QString> country = in.optionalText("country");
    QString sourceType = in.optionalText("sourceType", QStringLiteral("youtube"));
    QString streamUrl = in.optionalText("streamUrl", QString());
    // The results are dropped because the calls serve only as checks; removing them as unused
    // would let through records that are now refused.
    for (const char *key : {"reciterId", "countryFlag", "sourceUrl", "createdAt"})
        in.optionalText(key);
    in.optionalInteger("sizeBytes");
    return LibraryTrack(std::move(id), std::move(title), std::move(reciter), std::move(surahName), surahId,
                        std::move(country), std::move(sourceType), std::move(streamUrl));
}

// A QVariant holding nullptr reaches QML as null, whereas an invalid QVariant would arrive as
// undefined.
QVariant LibraryTrack::qmlSurahName() const {
    return m_surahName ? QVariant(*m_surahName) : QVariant::fromValue(nullptr);
}
// Tests whether a number is held, not its value, so a surahId of 0 is passed on as 0.
QVariant LibraryTrack::qmlSurahId() const {
    return m_surahId ? QVariant(*m_surahId) : QVariant::fromValue(nullptr);
}
QVariant LibraryTrack::qmlCountry() const {
    return m_country ? QVariant(*m_country) : QVariant::fromValue(nullptr);
}

} // namespace vorlan
