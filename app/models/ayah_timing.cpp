/*
 * Reads the verse timings of a chapter recording from JSON, one ChapterAyahTiming for each object
 * in the "verses" list.
 */
#include "app/models/ayah_timing.h"

#include "app/core/json_reader.h"
#include "app/models/qml_values.h"

namespace vorlan {

ChapterAyahTiming::ChapterAyahTiming(qint64 verseNumber, qint64 fromMs, qint64 toMs)
    : m_verseNumber(verseNumber), m_fromMs(fromMs), m_toMs(toMs) {}

ChapterAyahTiming ChapterAyahTiming::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "ChapterAyahTiming");
    // Each absent number becomes 0, and the range is not checked here: fromMs may exceed toMs, so
    // code that computes a length must allow for that.
    return ChapterAyahTiming(in.optionalInteger("verseNumber", 0), in.optionalInteger("fromMs", 0),
                             in.optionalInteger("toMs", 0));
}

ChapterAyahTimings::ChapterAyahTimings(bool compatible, QList<ChapterAyahTiming> verses)
    : m_compatible(compatible), m_verses(std::move(verses)) {}

ChapterAyahTimings ChapterAyahTimings::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "ChapterAyahTimings");
    // Absent means false, so timings count as fitting only when the sender says so.
    const bool compatible = in.optionalBool("compatible", false);
    return ChapterAyahTimings(compatible, JsonReader::readEach<ChapterAyahTiming>(
                                              in.objectsOfAnyList("verses"), &ChapterAyahTiming::fromJson));
}

QVariantList ChapterAyahTimings::qmlVerses() const {
    return toVariantList(m_verses);
}

} // namespace vorlan
