#include "app/screens/surah_list_screen.h"
#include "surah_screens_rig.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::PlayerRig;
using namespace std::chrono_literals;

// The first name is always "x" and the verse count always 7. No query in the table below contains
// an x, so a row can match only by its number or its two Latin names.
Surah surahOf(qint64 id, const char *nameEn, const char *nameTr, const char *revelation, qint64 juz) {
    return Surah(id, QStringLiteral("x"), QString::fromUtf8(nameEn), QString::fromUtf8(nameTr), 7, juz,
                 QString::fromUtf8(revelation));
}

// The rows are picked for their edge cases: 12 and 20 hold the digit 2 in their numbers and 42
// holds it in its meaning, 110 has no revelation and 111 a capitalised one, and three rows share
// juz 30.
const QList<Surah> kSurahs = {
    surahOf(1, "Al-Fatihah", "The Opening", "meccan", 1),
    surahOf(2, "Al-Baqarah", "The Cow", "medinan", 1),
    surahOf(12, "Yusuf", "Joseph", "meccan", 12),
    surahOf(20, "Ta-Ha", "Ta-Ha", "meccan", 16),
    surahOf(42, "Ash-Shura", "Verse 2 of counsel", "meccan", 25),
    surahOf(103, "Al-Asr", "The Declining Day", "meccan", 30),
    surahOf(110, "An-Nasr", "The Divine Support", "", 30),
    surahOf(111, "Al-Masad", "The Palm Fiber", "Meccan", 30),
};

// Keeps the order of the list, so the comparisons below check the order of the rows as well as
// their choice.
QList<qint64> idsOf(const QList<Surah> &surahs) {
    QList<qint64> ids;
    for (const Surah &s : surahs)
        ids << s.id();
    return ids;
}

// The three conditions narrow one another. For "al", Medinan and juz 1, the search leaves 1, 2,
// 103 and 111, the filter leaves 2 and 111, and the juz leaves 2. A query of one space is not an
// empty query: it drops 12 and 20, whose names hold no space.
TEST(SurahListRules, TheVisibleSurahsFollowSearchThenFilterThenJuz) {
    const struct {
        const char *search;
        SurahFilter filter;
        std::optional<int> juz;
        QList<qint64> ids;
    } cases[] = {
        {"", SurahFilter::All, std::nullopt, {1, 2, 12, 20, 42, 103, 110, 111}},
        // The number must match exactly; the names match "2" anywhere.
        {"2", SurahFilter::All, std::nullopt, {2, 42}},
        // Only the number test trims: " 2 " is looked for with its spaces in the names.
        {" 2 ", SurahFilter::All, std::nullopt, {2, 42}},
        {" 12", SurahFilter::All, std::nullopt, {12}},
        {"AL", SurahFilter::All, std::nullopt, {1, 2, 103, 111}},
        {"cow", SurahFilter::All, std::nullopt, {2}},
        {" ", SurahFilter::All, std::nullopt, {1, 2, 42, 103, 110, 111}},
        {"ta-ha", SurahFilter::All, std::nullopt, {20}},
        {"taha", SurahFilter::All, std::nullopt, {}},
        // Anything but exactly "meccan" is Medinan: the empty and the capitalised one too.
        {"", SurahFilter::Medinan, std::nullopt, {2, 110, 111}},
        {"", SurahFilter::Meccan, std::nullopt, {1, 12, 20, 42, 103}},
        {"", SurahFilter::Meccan, 30, {103}},
        {"", SurahFilter::All, 30, {103, 110, 111}},
        {"al", SurahFilter::Medinan, 1, {2}},
        {"zzz", SurahFilter::All, std::nullopt, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(idsOf(visibleSurahs(kSurahs, QString::fromUtf8(c.search), c.filter, c.juz)), c.ids)
            << '"' << c.search << "\" filter " << int(c.filter) << " juz " << c.juz.value_or(0);
    }
}

class SurahListScreenTest : public ::testing::Test {
protected:
    // The holders are looked up on every call, because the rig replaces the scope and a reference
    // kept from an earlier one would dangle.
    SurahJuzState &juz() { return AppScope::instance().surahJuzProvider(); }
    SurahFilterState &filter() { return AppScope::instance().surahFilterProvider(); }
    SurahSearchState &search() { return AppScope::instance().surahSearchProvider(); }
    bool chipSelected(SurahListScreenState &state, int row) {
        return state.chips()->data(state.chips()->index(row), SurahChipsModel::SelectedRole).toBool();
    }
    // A fatal gtest assertion returns from its function without a value, so this helper has to be
    // void.
    void loaded(SurahListScreenState &state) {
        ASSERT_TRUE(test::waitUntil([&] { return state.hasSurahs(); }, 5s));
    }

    // As a member, the rig is built before the test body and destroyed after it, so the states
    // local to a test are gone before the scope is reset.
    test::SurahScreensRig rig;
};

TEST_F(SurahListScreenTest, ChipsChooseTheFilterAndToggleTheJuzWithThePill) {
    SurahListScreenState state;
    loaded(state);
    EXPECT_EQ(state.rows()->count(), 114);
    QSignalSpy filterChanges(&filter(), &SurahFilterState::filterChanged);

    state.tapChip(0); // "All" is already chosen: nothing changes
    EXPECT_EQ(filterChanges.count(), 0);
    state.tapChip(1);
    EXPECT_EQ(filter().filter(), SurahFilter::Meccan);
    EXPECT_TRUE(chipSelected(state, 1));
    EXPECT_FALSE(chipSelected(state, 0));

    // Juz n sits at chip row n + 2, behind the filter chips, so juz 5 is row 7. The filter chosen
    // before stays on, and the loop below expects both conditions of every row.
    state.tapChip(2 + 5);
    EXPECT_EQ(juz().juz(), 5);
    EXPECT_EQ(state.juzPill(), "Juz 5");
    EXPECT_TRUE(chipSelected(state, 7));
    for (const Surah &s : state.rows()->surahs()) {
        EXPECT_EQ(s.juz(), 5);
        EXPECT_TRUE(s.isMeccan());
    }
    // A second tap on the chosen juz chip takes the choice back.
    state.tapChip(2 + 5);
    EXPECT_EQ(juz().juz(), std::nullopt);
    EXPECT_EQ(state.juzPill(), "");
    state.tapChip(2 + 30);
    // Clearing through the pill touches the juz alone; the Meccan filter must survive it.
    state.clearJuz();
    EXPECT_EQ(juz().juz(), std::nullopt);
    EXPECT_EQ(filter().filter(), SurahFilter::Meccan);

    state.setSearch("zzz");
    // hasSurahs speaks of the visible rows: the list is loaded here, yet the search leaves none of
    // it.
    EXPECT_FALSE(state.hasSurahs());
    EXPECT_EQ(state.emptyText(), "No surahs found");
}

// No screen state exists while the locations are opened, so the juz must reach the holder through
// the router.
TEST_F(SurahListScreenTest, EachOpeningOfAJuzLocationChoosesItAndKeepsFilterAndSearch) {
    search().setText("al");
    filter().setFilter(SurahFilter::Meccan);
    // The first step sets 3, which makes the following ones meaningful: 0 and 31 lie outside 1 to
    // 30, x is no number and the bare location has no juz, so all four must leave the 3 standing.
    const struct {
        const char *location;
        std::optional<int> juz;
    } steps[] = {
        {"/surahs?juz=3", 3}, {"/surahs?juz=0", 3}, {"/surahs?juz=31", 3},
        {"/surahs?juz=x", 3}, {"/surahs", 3},       {"/surahs?juz=30", 30},
    };
    for (const auto &step : steps) {
        AppRouter::instance().go(step.location);
        EXPECT_EQ(juz().juz(), step.juz) << step.location;
    }
    // The user clears it; the same location again chooses it again, also from another place.
    juz().setJuz(std::nullopt);
    // The router is already at this location, so a check for an unchanged location that skipped
    // the work would leave the juz empty.
    AppRouter::instance().go("/surahs?juz=30");
    EXPECT_EQ(juz().juz(), 30);
    juz().setJuz(std::nullopt);
    AppRouter::instance().go("/");
    AppRouter::instance().push("/surahs?juz=30");
    EXPECT_EQ(juz().juz(), 30);
    EXPECT_EQ(search().text(), "al");
    EXPECT_EQ(filter().filter(), SurahFilter::Meccan);

    // The field starts with the kept text.
    SurahListScreenState state;
    EXPECT_EQ(state.searchText(), "al");
}

// The presses go from no reciter to a surah the reciter lacks to one he has. The location can
// therefore be expected to stay at /surahs until the last press.
TEST_F(SurahListScreenTest, PlayStartsTheSurahAndOpensThePlayerOnlyWhenTheReciterOffersIt) {
    PlayerRig player;
    player.playlistOf("afs", 2, 3);
    SurahListScreenState state;
    state.setPlayerForTests(player.player());
    loaded(state);
    AppRouter::instance().go("/surahs");
    QSignalSpy messages(&state, &SurahListScreenState::message);

    state.playSurah(2); // no active reciter: nothing at all
    EXPECT_EQ(AppRouter::instance().location(), "/surahs");
    EXPECT_EQ(messages.count(), 0);

    // The reciter's list holds surah 2 alone, so 3 is refused with a message and 2 is played.
    AppScope::instance().setSelectedReciter(Reciter(QStringLiteral("afs"), QStringLiteral("Mishary"), {}, {},
                                                    std::nullopt, QStringLiteral("M"), true, true,
                                                    QList<qint64>{2}));
    state.playSurah(3);
    EXPECT_EQ(AppRouter::instance().location(), "/surahs");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), "Mishary does not have this surah in the current source yet.");

    state.playSurah(2);
    EXPECT_EQ(AppRouter::instance().location(), "/player");
    // The player page opens within the press, but the playback starts asynchronously and has to be
    // waited for.
    ASSERT_TRUE(test::waitUntil(
        [&] { return player.state().nowPlaying() && player.state().nowPlaying()->surah().id() == 2; }));
    EXPECT_TRUE(player.state().nowPlaying()->isFullSurahMode());
}

TEST_F(SurahListScreenTest, AFailedListShowsItsSentenceAndAPullAsksAgain) {
    int runs = 0;
    // The loader fails on its first run and answers on later ones. Both the counter and this value
    // are declared before the state that uses them, so they are destroyed after it.
    AsyncValue<QList<Surah>> surahs([&runs]() -> QCoro::Task<QList<Surah>> {
        if (++runs == 1)
            throw ApiException(QStringLiteral("The list is resting."), 503);
        co_return kSurahs;
    });
    SurahListScreenState state;
    state.setSurahsForTests(&surahs);
    ASSERT_TRUE(test::waitUntil([&] { return state.hasError(); }));
    EXPECT_EQ(state.errorText(), "The list is resting.");
    // The refresh is run to its end, so the rows and the flags can be read without another wait.
    test::runTask(state.refresh());
    EXPECT_FALSE(state.hasError());
    EXPECT_FALSE(state.refreshing());
    EXPECT_EQ(state.rows()->count(), kSurahs.size());
}

} // namespace
} // namespace vorlan
