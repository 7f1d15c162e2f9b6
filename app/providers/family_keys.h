#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// The keys of the app scope's families, which the screens that read them build too.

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

// One reciter's playlist of one surah. A pair rather than joined text, so that any reciter id,
// one with ":" too, names its own playlist.
struct SurahPlaylistKey {
    QString reciterId;
    int surah = 0;
    friend bool operator==(const SurahPlaylistKey &, const SurahPlaylistKey &) = default;
};

inline size_t qHash(const SurahPlaylistKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.reciterId, key.surah);
}

// One verse's tafsir from one source: the key of the detail family.
struct TafsirSelection {
    int surah = 0;
    int ayah = 0;
    QString sourceKey;
    friend bool operator==(const TafsirSelection &, const TafsirSelection &) = default;
};

inline size_t qHash(const TafsirSelection &selection, size_t seed = 0) {
    return qHashMulti(seed, selection.surah, selection.ayah, selection.sourceKey);
}

} // namespace vorlan
