/*
 * Decides what a play press on a surah does and, as a separate step, starts the playback and
 * brings up the player page.
 */
#include "app/screens/shared/surah_play.h"

#include "app/app_router.h"
#include "app/core/async_helpers.h"

namespace vorlan {

bool reciterOffersSurah(const std::optional<Reciter> &reciter, qint64 surah) {
    return reciter && reciter->supportsSurah(surah);
}

SurahPlayDecision decideSurahPlay(const std::optional<Reciter> &reciter, qint64 surah) {
    // Without a reciter the default decision, Nothing, is returned, which also keeps the
    // dereference below valid.
    if (!reciter)
        return {};
    if (!reciterOffersSurah(reciter, surah))
        return {SurahPlayDecision::Kind::NotOffered, surahNotOfferedText(*reciter)};
    return {SurahPlayDecision::Kind::Play, {}};
}

QString surahNotOfferedText(const Reciter &reciter) {
    return reciter.name() + QStringLiteral(" does not have this surah in the current source yet.");
}

void playAndOpenPlayer(QCoro::Task<void> playback, const QString &logTag, AppRouter &router,
                       PlayerOpening opening) {
    runDetached(std::move(playback), logTag);
    // UnlessShown skips the push when the router already stands on the player, so the page is not
    // stacked twice.
    if (opening == PlayerOpening::Always || router.path() != kPlayerRoute)
        router.push(kPlayerRoute);
}

} // namespace vorlan
