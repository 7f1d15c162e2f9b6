/*
 * Narrows the surahs by search, revelation and juz in one pass that keeps their order and drops a
 * surah at the first test it fails.
 */
#include "app/screens/surah_list/surah_list_rules.h"

namespace vorlan {

QList<Surah> visibleSurahs(const QList<Surah> &surahs, const QString &search, SurahFilter filter,
                           std::optional<int> juz) {
    const QString needle = search.toLower();
    const QString number = search.trimmed();
    QList<Surah> out;
    for (const Surah &surah : surahs) {
        // The number has to match whole: " 2 " finds surah 2 by number, but not 12 or 20.
        if (!search.isEmpty() && !surah.nameEn().toLower().contains(needle) &&
            !surah.nameTr().toLower().contains(needle) && QString::number(surah.id()) != number)
            continue;
        // Anything that is not exactly "meccan" counts as Medinan.
        if (filter == SurahFilter::Meccan && !surah.isMeccan())
            continue;
        if (filter == SurahFilter::Medinan && surah.isMeccan())
            continue;
        if (juz && surah.juz() != *juz)
            continue;
        out.append(surah);
    }
    return out;
}

} // namespace vorlan
