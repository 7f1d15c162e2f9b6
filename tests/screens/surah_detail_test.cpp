/*
 * Checks the page of one surah: its texts, its verse rows, the loading of surah and playlist, and
 * the buttons that start playback. SetUp() prepares the server's answers and the router, open()
 * builds a screen on the rig's player and waits for the surah, and settleRows() then waits for the
 * playlist, which loads separately. The selected reciter comes from the shared AppScope and
 * decides whether a playlist is requested at all. Tests change the player or the reciter and read
 * the result from the state, the router or the server's request counts.
 */
#include "app/screens/surah_detail_screen.h"
#include "surah_screens_rig.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::FakeResponse;
using test::PlayerRig;
using test::SurahScreensRig;
using namespace std::chrono_literals;

// Without a list of surahs the reciter counts as having them all; with QList{1}, surah 2 is
// missing.
Reciter reciterOf(const QString &id, bool versePlayback, std::optional<QList<qint64>> surahs = std::nullopt) {
    return Reciter(id, QStringLiteral("Sheikh ") + id, {}, {}, std::nullopt, QStringLiteral("Murattal"),
                   false, versePlayback, std::move(surahs));
}

class SurahDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.server.on("GET", "/api/v1/surahs/2",
                      FakeResponse::json(200, SurahScreensRig::surahAnswer(2, "Al-Baqarah", 4, "medinan")));
        rig.server.on("GET", "/api/v1/surahs/9",
                      FakeResponse::json(200, SurahScreensRig::surahAnswer(9, "At-Tawbah", 3)));
        rig.server.on("GET", "/api/v1/playlist/afs/2",
                      FakeResponse::json(200, SurahScreensRig::playlistAnswer("afs", 2, 4)));
        // Going to the list and then pushing the detail page gives that page one below it, as when
        // a user taps a surah.
        AppRouter::instance().go("/surahs");
        AppRouter::instance().push("/surah/2");
    }
    std::unique_ptr<SurahDetailScreenState> open(int id) {
        auto state = std::make_unique<SurahDetailScreenState>();
        // The player and the surah id have to be set before setUp(), which starts the loading.
        state->setPlayerForTests(player.player());
        state->setSurahId(id);
        state->setUp();
        EXPECT_TRUE(test::waitUntil([&] { return !state->loading(); }, 5s));
        return state;
    }
    static QList<bool> activeRows(const SurahDetailScreenState &state) {
        QList<bool> out;
        for (int row = 0; row < state.verses()->count(); ++row)
            out << state.verses()->isActive(row);
        return out;
    }
    // To be called before the rows are read, because open() waits for the surah alone.
    void settleRows(SurahDetailScreenState &state) {
        EXPECT_TRUE(test::waitUntil([&] { return !state.playlistLoading(); }, 5s));
    }

    // The screens are locals of the tests, so they are destroyed before the rig and the player
    // they use.
    SurahScreensRig rig;
    PlayerRig player;
};

TEST_F(SurahDetailTest, TheReciterDecidesPlaybackTextsVerseRowsAndWhetherAPlaylistIsAsked) {
    const struct {
        const char *name;
        std::optional<Reciter> reciter;
        const char *playback;
        const char *note;
        const char *secondary;
        const char *secondarySubtitle;
        const char *section;
        int rows;
        bool playable;
        int playlistRequests;
    } cases[] = {
        {"no reciter", std::nullopt, "none", "Select a reciter to start listening", "Verse by Verse",
         "4 ayahs", "placeholders", 4, false, 0},
        {"lacks the surah", reciterOf("afs", true, QList<qint64>{1}), "missing",
         "Sheikh afs does not have this surah in the current source yet.", "Verse by Verse", "4 ayahs",
         "placeholders", 4, false, 0},
        {"whole surah only", reciterOf("afs", false), "offered", "", "Full Surah Only",
         "Verse mode unavailable", "fullOnly", 0, false, 0},
        {"verse by verse", reciterOf("afs", true), "offered", "", "Verse by Verse", "4 ayahs", "playlist", 4,
         true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rig.server.reset();
        // The reset took the answers with it, so SetUp() is called by hand to register them again.
        SetUp();
        // Loaded surahs and playlists are kept between screens. A fresh scope makes each case load
        // its own, so the request count at the end belongs to this case alone.
        AppScope::resetInstanceForTests();
        AppScope::instance().setApiServiceForTests(
            std::make_unique<ApiService>(rig.server.baseUrl().toString()));
        AppScope::instance().setSelectedReciter(c.reciter);
        auto state = open(2);
        settleRows(*state);
        ASSERT_TRUE(state->hasSurah());
        EXPECT_EQ(state->nameEn(), "Al-Baqarah");
        EXPECT_EQ(state->surahPill(), "Surah 2");
        EXPECT_EQ(state->typeValue(), "Medinan");
        EXPECT_EQ(state->playback(), c.playback);
        EXPECT_EQ(state->playbackNote(), c.note);
        EXPECT_EQ(state->secondaryTitle(), c.secondary);
        EXPECT_EQ(state->secondarySubtitle(), c.secondarySubtitle);
        EXPECT_EQ(state->verseSection(), c.section);
        ASSERT_EQ(state->verses()->count(), c.rows);
        for (const auto &row : state->verses()->rows())
            EXPECT_EQ(row.playable, c.playable);
        EXPECT_EQ(rig.server.count("/api/v1/playlist/afs/2"), c.playlistRequests);
    }
}

TEST_F(SurahDetailTest, TheBasmalaLineShowsForEverySurahButNine) {
    for (const auto &[id, shown] :
         std::initializer_list<std::pair<int, bool>>{{1, true}, {2, true}, {9, false}, {114, true}})
        EXPECT_EQ(surahShowsBasmala(id), shown) << id;
    EXPECT_FALSE(open(9)->showsBasmala());
}

TEST_F(SurahDetailTest, AReciterIdWithAColonGetsItsOwnVerses) {
    rig.server.on("GET", "/api/v1/playlist/a:b/2",
                  FakeResponse::json(200, SurahScreensRig::playlistAnswer("a:b", 2, 4)));
    AppScope::instance().setSelectedReciter(reciterOf("a:b", true));
    auto state = open(2);
    settleRows(*state);
    EXPECT_EQ(state->playlistError(), "");
    EXPECT_EQ(state->verses()->count(), 4);
    EXPECT_EQ(rig.server.count("/api/v1/playlist/a:b/2"), 1);
    // The key holds the reciter's id and the surah's number as separate parts, so a colon in the
    // id cannot be mistaken for a divider.
    EXPECT_EQ(state->playlistKey(), (SurahPlaylistKey{"a:b", 2}));
}

TEST_F(SurahDetailTest, AFailureIsAskedAgainOnceNoScreenShowsItWhileALoadStays) {
    // These two failures are each used once; after them the regular answers from SetUp() apply.
    rig.server.enqueue("GET", "/api/v1/surahs/2", FakeResponse::json(404, R"({"error":"Surah not found"})"));
    rig.server.enqueue("GET", "/api/v1/playlist/afs/2",
                       FakeResponse::json(404, R"({"error":"Recitation not found"})"));
    {
        // Gives the player another surah to play, so that it changes while the failed page is
        // showing.
        player.playlistOf("afs", 5, 3);
        auto failed = open(2);
        ASSERT_TRUE(failed->hasError());
        EXPECT_FALSE(failed->errorText().isEmpty());
        // While it shows, player changes and reciter updates ask nothing again.
        player.playFromVerse(PlayerRig::surah(5, 3), 1);
        AppScope::instance().setSelectedReciter(reciterOf("afs", true, QList<qint64>{5}));
        // Leaves time for an unwanted request to reach the server before they are counted.
        test::spinFor(50ms);
        EXPECT_EQ(rig.server.count("/api/v1/surahs/2"), 1);
        EXPECT_TRUE(failed->hasError());
    }
    AppScope::instance().setSelectedReciter(reciterOf("afs", true));
    // The failed screen ended with the block above, so the surah is asked for a second time and
    // arrives. The playlist is now requested for the first time and meets its queued failure.
    auto surahShown = open(2);
    ASSERT_TRUE(surahShown->hasSurah());
    settleRows(*surahShown);
    EXPECT_FALSE(surahShown->playlistError().isEmpty());
    player.audio.reportPlaying(false);
    test::spinFor(50ms);
    EXPECT_EQ(rig.server.count("/api/v1/playlist/afs/2"), 1);
    // Once the last screen showing the failed playlist is gone, the next one may ask again.
    surahShown.reset();

    auto again = open(2);
    settleRows(*again);
    EXPECT_EQ(again->playlistError(), "");
    EXPECT_EQ(again->verses()->count(), 4);
    again.reset();
    // Opened after a successful load, this screen has to find both parts already there.
    auto kept = open(2);
    settleRows(*kept);
    // Both counts are one failure plus one success. The surah succeeded on the second screen and
    // the playlist on the third, and nothing was requested after that.
    EXPECT_EQ(rig.server.count("/api/v1/surahs/2"), 2);
    EXPECT_EQ(rig.server.count("/api/v1/playlist/afs/2"), 2);
}

TEST_F(SurahDetailTest, ThePlayingVerseIsActiveWhilePlayingWhoeverRecitesIt) {
    AppScope::instance().setSelectedReciter(reciterOf("afs", true));
    auto state = open(2);
    settleRows(*state);
    const QList<bool> none = {false, false, false, false};
    EXPECT_EQ(activeRows(*state), none);

    // The screen has afs selected while somebody else recites the same surah, so the mark depends
    // on surah and verse and not on the reciter.
    player.playlistOf("other", 2, 4);
    player.playFromVerse(PlayerRig::surah(2, 4), 3, reciterOf("other", true));
    player.audio.reportPlaying(true);
    // Rows count from 0, so verse 3 is row 2.
    ASSERT_TRUE(test::waitUntil([&] { return state->verses()->isActive(2); }));
    EXPECT_EQ(activeRows(*state), (QList<bool>{false, false, true, false}));

    // Position reports touch no row.
    QSignalSpy rowChanges(state->verses(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(state->verses(), &QAbstractItemModel::modelReset);
    player.audio.reportPosition(1500ms);
    player.audio.reportPosition(2500ms);
    test::spinFor(30ms);
    EXPECT_EQ(rowChanges.count(), 0);
    EXPECT_EQ(resets.count(), 0);

    player.audio.reportPlaying(false);
    ASSERT_TRUE(test::waitUntil([&] { return !state->verses()->isActive(2); }));
    EXPECT_EQ(activeRows(*state), none);

    // Whole-surah playback marks nothing.
    player.playSurah(PlayerRig::surah(2, 4), reciterOf("other", true));
    player.audio.reportPlaying(true);
    test::spinFor(30ms);
    EXPECT_EQ(activeRows(*state), none);
}

TEST_F(SurahDetailTest, PlayButtonsSkipThePushOverThePlayerWhileVerseRowsAlwaysPush) {
    AppScope::instance().setSelectedReciter(reciterOf("afs", true));
    player.playlistOf("afs", 2, 4);
    auto state = open(2);
    settleRows(*state);
    auto &router = AppRouter::instance();

    state->playWholeSurah();
    EXPECT_EQ(router.location(), "/player");
    // The player page is now on top. Counting pages shows whether another one was pushed, which
    // the location alone would not tell.
    const int pages = int(router.rootPages().size());
    state->playVerseByVerse();
    EXPECT_EQ(router.rootPages().size(), pages);
    // A verse row pushes a further page even though the player is already on top.
    state->playVerse(3);
    EXPECT_EQ(router.rootPages().size(), pages + 1);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto &item = player.state().nowPlaying();
        return item && item->surah().id() == 2 && item->verseNumber() == 3;
    }));

    // Without verse playback the second button only tells so.
    AppScope::instance().setSelectedReciter(reciterOf("afs", false));
    // Leaves the player page and makes the surah the only page, which the check of back() at the
    // end depends on.
    router.go("/surah/2");
    QSignalSpy messages(state.get(), &SurahDetailScreenState::message);
    state->playVerseByVerse();
    // The message is read by index next, so a missing one has to stop the test here.
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(),
              "Verse-by-verse playback is not available for this reciter yet.");
    EXPECT_EQ(router.location(), "/surah/2");

    // Back with no page below goes home.
    state->back();
    EXPECT_EQ(router.location(), "/");
}

} // namespace
} // namespace vorlan
