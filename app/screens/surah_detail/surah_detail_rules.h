#pragma once

#include "app/models/now_playing.h"
#include "app/models/reciter.h"
#include "app/providers/family_keys.h"
#include "app/screens/shared/surah_play.h"

#include <QString>

#include <optional>

namespace vorlan {

// Every surah but 9 opens with the Basmala line, Al-Fatihah too.
inline bool surahShowsBasmala(qint64 surah) {
    return surah != 9;
}

// The playlist to ask for: only when the reciter offers the surah verse by verse.
inline std::optional<SurahPlaylistKey> surahPlaylistKey(const std::optional<Reciter> &reciter, int surah) {
    if (!reciterOffersSurah(reciter, surah) || !reciter->supportsVersePlayback())
        return std::nullopt;
    return SurahPlaylistKey{reciter->id(), surah};
}

// The verse the player recites of this surah, whoever the reciter (0 in full-surah mode); none
// when it plays something else.
inline std::optional<qint64> playingVerseOf(const std::optional<NowPlaying> &item, qint64 surah) {
    if (!item || item->surah().id() != surah)
        return std::nullopt;
    return item->verseNumber();
}

} // namespace vorlan
