#pragma once

#include "app/models/reciter.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The one play press on a surah, shared by the home screen, the surah list and the surah detail.

namespace vorlan {

class AppRouter;

// Whether the active reciter offers the surah.
bool reciterOffersSurah(const std::optional<Reciter> &reciter, qint64 surah);

// What a play press on a surah does, decided with the reciter active at the press.
struct SurahPlayDecision {
    enum class Kind { Nothing, NotOffered, Play };
    Kind kind = Kind::Nothing;
    QString message; // the short message when the reciter lacks the surah
};
SurahPlayDecision decideSurahPlay(const std::optional<Reciter> &reciter, qint64 surah);

// "<name> does not have this surah in the current source yet."
QString surahNotOfferedText(const Reciter &reciter);

// Whether a play press opens the player again when the router already stands on it.
enum class PlayerOpening { Always, UnlessShown };

// Starts the playback without awaiting it, since loading and playback failures are the player's
// to show, and opens the player above the current page.
void playAndOpenPlayer(QCoro::Task<void> playback, const QString &logTag, AppRouter &router,
                       PlayerOpening opening = PlayerOpening::Always);

} // namespace vorlan
