/*
 * Reads and writes a surah as a JSON object with the same seven keys, and finds one by number in a
 * list.
 */
#include "app/models/surah.h"

#include "app/core/json_reader.h"

namespace vorlan {

Surah::Surah(qint64 id, QString name, QString nameEn, QString nameTr, qint64 verses, qint64 juz,
             QString revelation)
    : m_id(id), m_name(std::move(name)), m_nameEn(std::move(nameEn)), m_nameTr(std::move(nameTr)),
      m_verses(verses), m_juz(juz), m_revelation(std::move(revelation)) {}

Surah Surah::fromJson(const nlohmann::ordered_json &json) {
    const JsonReader in(json, "Surah");
    const qint64 id = in.requiredInteger("id");
    QString name = in.optionalText("name", QString());
    QString nameEn = in.requiredText("nameEn");
    // Read after nameEn, which stands in for it; nameEn is moved away only in the return.
    QString nameTr = in.optionalText("nameTr", nameEn);
    const qint64 verses = in.requiredInteger("verses");
    const qint64 juz = in.requiredInteger("juz");
    QString revelation = in.requiredText("revelation");
    return Surah(id, std::move(name), std::move(nameEn), std::move(nameTr), verses, juz,
                 std::move(revelation));
}

nlohmann::ordered_json Surah::toJson() const {
    // ordered_json writes the members in the order given here, and toStdString gives the UTF-8
    // that the library expects.
    return {
        {"id", m_id},
        {"name", m_name.toStdString()},
        {"nameEn", m_nameEn.toStdString()},
        {"nameTr", m_nameTr.toStdString()},
        {"verses", m_verses},
        {"juz", m_juz},
        {"revelation", m_revelation.toStdString()},
    };
}

// The first match wins. The result points into the caller's list, so it holds only while that list
// lives unchanged.
const Surah *findSurah(const QList<Surah> &surahs, qint64 number) {
    for (const Surah &surah : surahs) {
        if (surah.id() == number)
            return &surah;
    }
    return nullptr;
}

} // namespace vorlan
