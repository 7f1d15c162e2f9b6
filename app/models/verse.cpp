/*
 * Turns one JSON entry of a playlist into a verse value that carries its surah's number.
 */
#include "app/models/verse.h"

#include "app/core/json_reader.h"

namespace vorlan {

Verse::Verse(qint64 verseNumber, QString audioUrl, qint64 surahNumber)
    : m_verseNumber(verseNumber), m_audioUrl(std::move(audioUrl)), m_surahNumber(surahNumber) {}

Verse Verse::fromJson(const nlohmann::ordered_json &json, qint64 surahNumber) {
    const JsonReader in(json, "Verse");
    // Read in its own statement, so the number comes before the address.
    const qint64 verseNumber = in.requiredInteger("verseNumber");
    return Verse(verseNumber, in.requiredText("audioUrl"), surahNumber);
}

} // namespace vorlan
