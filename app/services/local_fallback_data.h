#pragma once

#include "app/models/reciter.h"
#include "app/models/surah.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorlan {

// What the app shows when its backend cannot be reached and nothing was cached: the 114 surahs and
// eight reciters, compiled in. Nothing here touches the network, files or preferences.
class LocalFallbackData {
public:
    LocalFallbackData() = delete;

    // The 114 surahs in the order of their numbers, built on first use.
    static const QList<Surah> &surahs();
    // None outside 1 to 114.
    static std::optional<Surah> surahById(qint64 id);

    // The eight built-in reciters; ids are the backend's, names in Latin and Arabic script.
    static const QList<Reciter> &reciters();
    // The id is trimmed; the match is exact, case included.
    static std::optional<Reciter> reciterById(const QString &id);

    // Fills what a surah record from elsewhere lacks from the built-in surah of the same number: a
    // name that is blank or a lone dash, blank names, blank revelation, and verse or juz counts below
    // 1. Values that are kept stay as given, untrimmed. A number without a built-in surah comes back
    // unchanged.
    static Surah canonicalizeSurah(const Surah &surah);
};

} // namespace vorlan
