/*
 * Follows the verse shown beside the player as playback moves, using a player rig and fake data
 * sources in place of real audio and loading. The tests start a surah or a single verse, report
 * positions by hand, and read from the state which verse, which words of it and which current word
 * are shown. Data reaches the state through a family that keeps one entry per key, so the tests
 * also count loads to see that position reports do not cause new ones.
 */
#include "app/widgets/player_aya_spotlight.h"
#include "player_rig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::PlayerRig;
using Kind = PlayerAyaSpotlightState::Kind;

const QString kBismillah = QStringLiteral(u"بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ");
// Seven words are more than one window of three holds, so this verse makes the window move on.
const QString kSevenWords = QStringLiteral(u"ذلك الكتاب لا ريب فيه هدى للمتقين");

class SpotlightStateTest : public ::testing::Test {
protected:
    // The family is given a function that fetches the sources rather than the sources themselves.
    // It reads the member declared before it, and the spotlight that points at the family is
    // declared after it, so each is destroyed before what it uses.
    SpotlightStateTest() : family([this] { return sources.sources(); }) {}

    void SetUp() override {
        // The first verse carries the Bismillah before its own word, so that the tests can see
        // when it is kept and when it is left out.
        sources.readings.insert(2, test::readingOf(2, {kBismillah + QStringLiteral(u" الم"), kSevenWords,
                                                       QStringLiteral(u"الذين يؤمنون بالغيب")}));
        rig.playlistOf("afs", 2, 3);
        // Every recording loaded by the rig is 30 seconds long, which the positions and shares in
        // the tests count on. It has to be set before anything plays.
        rig.audio.durationOnLoad = 30s;
        spot.setFamily(&family);
        spot.setPlayer(rig.player());
    }

    PlayerRig rig;
    test::FakeSpotlightSources sources;
    PlayerSpotlightDataFamily family;
    PlayerAyaSpotlightState spot;
    const Surah baqarah = PlayerRig::surah(2, 3, "Al-Baqarah");
};

TEST_F(SpotlightStateTest, HiddenWithoutAVerseToFollow) {
    EXPECT_EQ(spot.kind(), Kind::Hidden) << "nothing loaded";
    rig.playTrack("Track", "Reciter", 2);
    EXPECT_EQ(spot.kind(), Kind::Hidden) << "a library track";
    rig.playSurah(baqarah, PlayerRig::reciter(false));
    EXPECT_EQ(spot.kind(), Kind::Hidden) << "a whole surah without verse playback";
    EXPECT_EQ(family.size(), 0) << "nothing was loaded for them";
}

TEST_F(SpotlightStateTest, ShowsARingWhileLoadingAndHidesOnFailure) {
    // Holding the load keeps it pending, so the loading state can be seen before the test decides
    // how it ends.
    sources.hold = true;
    rig.playSurah(baqarah);
    EXPECT_EQ(spot.kind(), Kind::Loading);
    EXPECT_TRUE(spot.shown());
    // Set before the release, so that the held load ends in failure.
    sources.failReading = true;
    sources.release();
    ASSERT_TRUE(test::waitUntil([&] { return spot.kind() == Kind::Hidden; }));
}

TEST_F(SpotlightStateTest, FollowsTimingsAndLoadsOncePerKey) {
    // The first verse starts only at 7 seconds, which leaves a stretch at the start that belongs
    // to no verse.
    sources.timings = test::timingsOf({{1, 7000, 10000}, {2, 10000, 20000}, {3, 20000, 30000}});
    rig.playSurah(baqarah);
    ASSERT_TRUE(test::waitUntil([&] { return spot.kind() != Kind::Loading; }));
    EXPECT_EQ(spot.kind(), Kind::BeforeFirstVerse) << "before the first verse starts";
    EXPECT_TRUE(spot.shown());

    rig.audio.reportPosition(8s);
    EXPECT_EQ(spot.kind(), Kind::Verse);
    EXPECT_EQ(spot.verseNumber(), 1);
    EXPECT_EQ(spot.text(), QStringLiteral(u"الم")) << "the full recording carries the Bismillah apart";
    EXPECT_TRUE(spot.wholeText());

    // 10 seconds is both the end of verse 1 and the start of verse 2, and the earlier verse keeps
    // it; one millisecond later verse 2 takes over.
    rig.audio.reportPosition(10s);
    EXPECT_EQ(spot.verseNumber(), 1) << "a timing holds both its ends";
    rig.audio.reportPosition(10001ms);
    EXPECT_EQ(spot.verseNumber(), 2);
    EXPECT_FALSE(spot.wholeText());
    EXPECT_EQ(spot.windowWords(),
              (QStringList{QStringLiteral(u"ذلك"), QStringLiteral(u"الكتاب"), QStringLiteral(u"لا")}));
    EXPECT_EQ(spot.currentWordOffset(), 0);
    // The parts are the window's first word, the one past its last, and the current word, counted
    // from 0 in the verse.
    EXPECT_EQ(spot.windowIdentity(), "0-3-0");

    rig.audio.reportPosition(19s);
    // Words 4 to 6 are shown and word 6 is current, so its offset within the window is 6 - 4 = 2.
    EXPECT_EQ(spot.windowIdentity(), "4-7-6");
    EXPECT_EQ(spot.currentWordOffset(), 2);

    rig.audio.reportPosition(25s);
    // Pausing must leave the verse in place, since the position has not changed.
    rig.audio.reportPlaying(false);
    EXPECT_EQ(spot.verseNumber(), 3);
    EXPECT_EQ(sources.readingLoads, 1) << "position reports reuse the loaded data";
    EXPECT_EQ(family.size(), 1);
}

TEST_F(SpotlightStateTest, TheDragPreviewMovesTheVerse) {
    sources.timings = test::timingsOf({{1, 0, 10000}, {2, 10000, 20000}, {3, 20000, 30000}});
    rig.playSurah(baqarah);
    ASSERT_TRUE(test::waitUntil([&] { return spot.kind() == Kind::Verse; }));
    EXPECT_EQ(spot.verseNumber(), 1);
    // 0.9 of 30 seconds is 27 seconds, which lies in verse 3.
    spot.setPreviewProgressValue(0.9);
    EXPECT_EQ(spot.verseNumber(), 3);
    // An invalid variant means there is no preview; the player itself never moved, so verse 1
    // returns.
    spot.setPreviewProgressValue(QVariant());
    EXPECT_EQ(spot.verseNumber(), 1) << "released, it follows the real position again";
}

TEST_F(SpotlightStateTest, WithoutTimingsTheWeightsEstimateTheVerse) {
    rig.playSurah(baqarah); // no timings: the live request fails and nothing is cached
    ASSERT_TRUE(test::waitUntil([&] { return spot.kind() == Kind::Verse; }));
    EXPECT_EQ(spot.verseNumber(), 1);
    // 29 of 30 seconds is about 0.97 of the recording, expected to lie in the last verse's share.
    rig.audio.reportPosition(29s);
    EXPECT_EQ(spot.verseNumber(), 3);
}

TEST_F(SpotlightStateTest, VerseModeShowsTheLoadedVerseWithItsOpening) {
    rig.playFromVerse(baqarah, 1);
    ASSERT_TRUE(test::waitUntil([&] { return spot.kind() == Kind::Verse; }));
    EXPECT_EQ(spot.text(), kBismillah + QStringLiteral(u" الم")) << "a verse recording keeps the Bismillah";
    EXPECT_EQ(spot.key()->isFullSurahMode, false);

    // The spy starts after the first verse is up, and takeFirst empties it after each check, so
    // every count covers just the step before it.
    QSignalSpy windows(&spot, &PlayerAyaSpotlightState::wordWindowChanged);
    test::runTask(rig.notifier->jumpToVerse(2));
    ASSERT_EQ(windows.count(), 1);
    EXPECT_FALSE(windows.takeFirst().at(0).toBool()) << "a new verse replaces the words at once";
    // Halfway through the 30-second verse recording the window has moved on; a tenth of a second
    // later it is still the same one.
    rig.audio.reportPosition(15s);
    ASSERT_EQ(windows.count(), 1);
    EXPECT_TRUE(windows.takeFirst().at(0).toBool()) << "a new window of the same verse fades";
    rig.audio.reportPosition(15100ms);
    EXPECT_EQ(windows.count(), 0) << "the same window does not fade again";
    EXPECT_EQ(sources.readingLoads, 1) << "both modes of one surah share a load per mode";
}

TEST_F(SpotlightStateTest, AFadeStartsFromTheRowLastShown) {
    sources.timings = test::timingsOf({{1, 0, 10000}, {2, 10000, 20000}, {3, 20000, 30000}});
    rig.playSurah(baqarah);
    ASSERT_TRUE(test::waitUntil([&] { return spot.kind() == Kind::Verse; }));
    rig.audio.reportPosition(10001ms);
    ASSERT_EQ(spot.windowIdentity(), "0-3-0");
    EXPECT_TRUE(spot.previousWindowWords().isEmpty()) << "a new verse replaces the row at once";

    // Kept before the position moves on, because the state replaces its own words with the next
    // window.
    const QStringList first = spot.windowWords();
    rig.audio.reportPosition(19s);
    ASSERT_EQ(spot.windowIdentity(), "4-7-6");
    EXPECT_EQ(spot.previousWindowWords(), first);
    EXPECT_EQ(spot.previousWordOffset(), 0);

    rig.audio.reportPosition(25s);
    ASSERT_EQ(spot.verseNumber(), 3);
    EXPECT_TRUE(spot.previousWindowWords().isEmpty()) << "nor does a row fade into a new verse";
}

} // namespace
} // namespace vorlan
