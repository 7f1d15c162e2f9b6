/*
 * Checks the state behind the now-playing bar, without any QML. The bar listens to two sources:
 * the player, which the rig drives through a fake audio backend, and the router, which tells it
 * whether the player page is open. Tests load an item through the rig, report audio states or
 * positions, and read the bar's properties or count its signals. In the other direction, the bar's
 * own actions are checked by their effect on the routes, the playback state or the recorded audio
 * calls.
 */
#include "app/app_router.h"
#include "app/widgets/now_playing_bar.h"
#include "player_rig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::PlayerRig;

class NowPlayingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.setPlayer(rig.player());
        bar.setRouter(&router);
    }
    // Looks through the whole root stack and not just the top page, so a player page pushed twice
    // is counted twice.
    int playerPages() const {
        int count = 0;
        for (const RoutePage &page : router.rootPages())
            count += page.location == QLatin1String("/player") ? 1 : 0;
        return count;
    }

    PlayerRig rig;
    AppRouter router;
    NowPlayingBarState bar;
};

TEST_F(NowPlayingBarTest, ShownOnlyWithAnItemAndNotUnderThePlayer) {
    EXPECT_FALSE(bar.shown());
    rig.playSurah(PlayerRig::surah(2, 3, "Al-Baqarah"));
    EXPECT_TRUE(bar.shown());
    // Attached after the item is loaded, so the signals counted come from the route change and not
    // from playback starting.
    QSignalSpy changes(&bar, &NowPlayingBarState::shownChanged);
    router.push("/player");
    EXPECT_FALSE(bar.shown());
    EXPECT_GE(changes.count(), 1) << "the bar hears the router";
    router.pop();
    EXPECT_TRUE(bar.shown());
}

TEST_F(NowPlayingBarTest, TextsAndBadgeByKindOfItem) {
    const struct {
        const char *name;
        std::function<void()> load;
        bool badge;
        int badgeNumber;
        QString title;
        QString subtitle;
    } cases[] = {
        {"full surah", [&] { rig.playSurah(PlayerRig::surah(2, 3, "Al-Baqarah")); }, true, 2, "Al-Baqarah",
         QStringLiteral("Mishary Alafasy \u00B7 Full surah")},
        {"verse mode", [&] { rig.playFromVerse(PlayerRig::surah(1, 7, "Al-Fatihah"), 3); }, true, 1,
         "Al-Fatihah", QStringLiteral("Mishary Alafasy \u00B7 Verse 3")},
        {"library track of a surah", [&] { rig.playTrack("Evening", "Some Reciter", 18); }, false, 18,
         "Evening", "Some Reciter"},
        {"surah 0", [&] { rig.playSurah(PlayerRig::surah(0, 3, "Opening")); }, false, 0, "Opening",
         QStringLiteral("Mishary Alafasy \u00B7 Full surah")},
    };
    // The cases share one bar, so each load also replaces the item before it, and texts left over
    // from that item would fail the check.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.load();
        ASSERT_TRUE(bar.shown());
        EXPECT_EQ(bar.showBadge(), c.badge);
        // The number is compared only where a badge shows; the 18 and 0 in the other rows are not
        // checked.
        if (c.badge) {
            EXPECT_EQ(bar.badgeNumber(), c.badgeNumber);
        }
        EXPECT_EQ(bar.title(), c.title);
        EXPECT_EQ(bar.subtitle(), c.subtitle);
    }
}

TEST_F(NowPlayingBarTest, LiveDotAndButtonsFollowThePlayer) {
    using PS = platform::AudioPlayer::ProcessingState;
    rig.playSurah(PlayerRig::surah(114, 6, "An-Nas"));
    rig.audio.setState(PS::Ready);
    rig.audio.reportPlaying(true);
    EXPECT_TRUE(bar.live());
    EXPECT_EQ(bar.playPauseLabel(), "Pause");
    EXPECT_EQ(bar.playPauseIcon(), "pause");
    // Playing is still reported as true here, so the processing state alone turns the live dot off
    // and the spinner on.
    rig.audio.setState(PS::Buffering);
    EXPECT_FALSE(bar.live()) << "buffering is not live";
    EXPECT_TRUE(bar.busy());
    EXPECT_EQ(bar.playPauseIcon(), "spinner");
    rig.audio.setState(PS::Ready);
    rig.audio.reportPlaying(false);
    EXPECT_FALSE(bar.live());
    EXPECT_EQ(bar.playPauseLabel(), "Play");
    EXPECT_EQ(bar.playPauseIcon(), "play");

    // Surah 114 in full-surah mode without loop all has nowhere to go forward.
    EXPECT_FALSE(bar.showNext());
    EXPECT_TRUE(bar.showPrevious());
    rig.notifier->cycleLoopMode();
    EXPECT_TRUE(bar.showNext()) << "loop all wraps to surah 1";
    rig.notifier->cycleLoopMode();
    rig.notifier->cycleLoopMode();

    rig.playSurah(PlayerRig::surah(1, 7, "Al-Fatihah"));
    // Surah 1 has nothing before it, so previous is hidden until there is enough played to
    // restart.
    EXPECT_FALSE(bar.showPrevious());
    rig.audio.reportPosition(4s);
    EXPECT_TRUE(bar.showPrevious()) << "once started, previous restarts the track";
}

TEST_F(NowPlayingBarTest, APositionReportMovesOnlyTheProgress) {
    rig.playSurah(PlayerRig::surah(1, 7, "Al-Fatihah"));
    // One report goes in before the spies attach, so changes that come with the first position are
    // not counted.
    rig.audio.reportPosition(1s);
    QSignalSpy progress(&bar, &NowPlayingBarState::progressChanged);
    QSignalSpy item(&bar, &NowPlayingBarState::itemChanged);
    QSignalSpy status(&bar, &NowPlayingBarState::statusChanged);
    QSignalSpy skips(&bar, &NowPlayingBarState::skipsChanged);
    QSignalSpy shown(&bar, &NowPlayingBarState::shownChanged);
    rig.audio.reportPosition(2s);
    rig.audio.reportPosition(3s);
    EXPECT_EQ(progress.count(), 2);
    // Counts cannot be negative, so a zero sum means that none of the four signals fired.
    EXPECT_EQ(item.count() + status.count() + skips.count() + shown.count(), 0);
    // Reports at 2 and 3 seconds left the skips alone, and the test above sees previous at 4, so
    // this one is past the point where it appears. The signal fires once, on that change.
    rig.audio.reportPosition(5s);
    EXPECT_EQ(skips.count(), 1) << "a started surah 1 can go back";
    EXPECT_TRUE(bar.showPrevious());
}

TEST_F(NowPlayingBarTest, OpensThePlayerOnce) {
    rig.playSurah(PlayerRig::surah(2, 3));
    bar.openPlayer();
    // The second call follows with no turn of the loop between, as a double tap would, and must
    // not push another page.
    bar.openPlayer();
    EXPECT_EQ(router.location(), "/player");
    EXPECT_EQ(playerPages(), 1);
    EXPECT_FALSE(bar.opening());
    router.pop();
    // After the page is popped the bar can open it again, so the guard against a second page does
    // not outlast the first.
    bar.openPlayer();
    EXPECT_EQ(playerPages(), 1);
}

TEST_F(NowPlayingBarTest, CloseStopsAndHidesWithoutOpeningThePlayer) {
    rig.playSurah(PlayerRig::surah(2, 3));
    router.push("/surah/2");
    bar.closePlayer();
    // Stopping finishes later, so the bar is polled until it hides before the calls and the route
    // are read.
    ASSERT_TRUE(test::waitUntil([&] { return !bar.shown(); }));
    EXPECT_TRUE(rig.audio.calls.contains("stop"));
    EXPECT_EQ(router.location(), "/surah/2");
}

TEST_F(NowPlayingBarTest, ControlsReachThePlayer) {
    // Starting at verse 2 of 7 leaves a verse on both sides, so next gives 3 and previous returns
    // to 2.
    rig.playFromVerse(PlayerRig::surah(1, 7), 2);
    bar.next();
    rig.settle();
    EXPECT_EQ(rig.state().nowPlaying()->verseNumber(), 3);
    bar.previous();
    rig.settle();
    EXPECT_EQ(rig.state().nowPlaying()->verseNumber(), 2);
    // Drops the calls made by loading and skipping, so the exact comparison below sees only what
    // the toggle sends.
    rig.audio.calls.clear();
    bar.togglePlayPause();
    rig.settle();
    EXPECT_EQ(rig.audio.calls, QStringList{"pause"});
}

} // namespace
} // namespace vorlan
