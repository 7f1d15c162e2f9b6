/*
 * Checks what a press on a surah's play button leads to. decideSurahPlay turns the reciter and the
 * surah number into a decision with its message, and playAndOpenPlayer takes a play task and
 * brings up the player page on a router. The second test uses a router of its own, so its page
 * count does not depend on the app's shared one.
 */
#include "app/app_router.h"
#include "app/screens/shared/surah_play.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

// An empty list is passed on as a present but empty list, not as nullopt, and the table below
// expects it to offer every surah.
Reciter reciterOffering(const char *name, QList<qint64> surahs) {
    return Reciter(QStringLiteral("r"), QString::fromUtf8(name), {}, {}, std::nullopt, QStringLiteral("M"),
                   false, true, std::move(surahs));
}

TEST(SurahPlay, ThePressIsDecidedWithTheReciterOfThePress) {
    const struct {
        const char *name;
        std::optional<Reciter> reciter;
        qint64 surah;
        SurahPlayDecision::Kind kind;
        const char *message;
    } cases[] = {
        {"no reciter", std::nullopt, 1, SurahPlayDecision::Kind::Nothing, ""},
        {"an empty list offers all", reciterOffering("Alafasy", {}), 114, SurahPlayDecision::Kind::Play, ""},
        {"listed", reciterOffering("Alafasy", {1, 36}), 36, SurahPlayDecision::Kind::Play, ""},
        {"not listed", reciterOffering("Sheikh A", {1, 2}), 3, SurahPlayDecision::Kind::NotOffered,
         "Sheikh A does not have this surah in the current source yet."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SurahPlayDecision decision = decideSurahPlay(c.reciter, c.surah);
        EXPECT_EQ(decision.kind, c.kind);
        EXPECT_EQ(decision.message, QString::fromUtf8(c.message));
        // The yes or no answer must agree with the decision; without a reciter it is no, although
        // there is no message either.
        EXPECT_EQ(reciterOffersSurah(c.reciter, c.surah), c.kind == SurahPlayDecision::Kind::Play);
    }
}

// A QCoro task starts when it is called, so the count rises at once. The pointer must stay valid
// until then.
QCoro::Task<void> played(int *count) {
    ++*count;
    co_return;
}

TEST(SurahPlay, PlayingOpensThePlayerAboveThePageOnlyOnceWhenAsked) {
    const struct {
        const char *name;
        PlayerOpening opening;
        qsizetype pages; // the shell and the players above it, after two presses
    } cases[] = {
        {"always", PlayerOpening::Always, 3},
        {"unless shown", PlayerOpening::UnlessShown, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppRouter router;
        router.go(QStringLiteral("/surahs"));
        int plays = 0;
        playAndOpenPlayer(played(&plays), QStringLiteral("[test] play"), router, c.opening);
        // Both presses play, whatever the opening. Always stacks a second player on the shell, 1 +
        // 2 = 3 pages, while UnlessShown keeps the one that is there, 1 + 1 = 2.
        playAndOpenPlayer(played(&plays), QStringLiteral("[test] play"), router, c.opening);
        EXPECT_EQ(plays, 2);
        EXPECT_EQ(router.path(), kPlayerRoute);
        EXPECT_EQ(router.rootPages().size(), c.pages);
    }
}

} // namespace
} // namespace vorlan
