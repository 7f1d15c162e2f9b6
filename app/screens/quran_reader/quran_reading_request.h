#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace vorlan {

// What keys one reading: the surah, the edition's slug and, for a focused reading, the verse.
struct QuranReadingRequest {
    int surah = 1;
    QString edition;
    std::optional<int> verse;

    friend bool operator==(const QuranReadingRequest &, const QuranReadingRequest &) = default;
};

// Ordered over surah, slug and verse, so that equal requests hash alike.
inline size_t qHash(const QuranReadingRequest &request, size_t seed = 0) {
    return qHashMulti(seed, request.surah, request.edition, request.verse.has_value(),
                      request.verse.value_or(0));
}

} // namespace vorlan
