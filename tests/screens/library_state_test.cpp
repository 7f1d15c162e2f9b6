/*
 * Checks the library state and its tracks holder without a screen, by what they keep and which
 * requests they send. A test sets the server's answers, chooses a reciter through the state and
 * waits for the first page; further pages come from loadMore() on the holder that acquireTracks()
 * returned. The recorded request paths and offsets then show what was asked, in which order, and
 * what was left out. Several tests change the choice or drop the holder while a page is on its
 * way, as the two share the chosen reciter and the country filter.
 */
#include "library_rig.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::FakeResponse;
using test::LibraryRig;
using test::waitUntil;
using namespace std::chrono_literals;

// The holder is a member of this class and the rig a base, so the holder is released before the
// rig's state and server are destroyed.
class LibraryStateTest : public ::testing::Test, protected LibraryRig {
protected:
    std::shared_ptr<LibraryTracksController> tracks;

    // Null without a holder or while there is no value. The tests call this again after a change
    // instead of keeping the pointer.
    const PaginatedLibraryTracks *value() const { return tracks ? tracks->value().value() : nullptr; }
    // The answer for the recordings must be set before this call. A holder that is already there
    // is used again, so a test can choose several reciters in a row.
    void chooseAndLoad(const LibraryReciter &reciter) {
        if (!tracks)
            tracks = state.acquireTracks();
        state.chooseLibraryReciter(reciter);
        ASSERT_TRUE(waitUntil([&] { return settled(tracks->value()); }));
    }
    // Also returns when nothing is asked for, as after the last page.
    void loadMoreAndWait() { test::runTask(tracks->loadMore()); }
};

// ---- Countries ----

TEST_F(LibraryStateTest, FailedCountriesAreBuiltFromAFreshReciterRequest) {
    server.on("GET", "/api/v1/countries", FakeResponse::json(500, R"({"error":"down"})"));
    serveReciters({reciterJson("a", "A", "Egypt"), reciterJson("b", "B", " egypt"),
                   reciterJson("c", "C", "Kuwait"), reciterJson("d", "D")});
    // Settled first, so that the reciters are already loaded when the countries fail and the
    // second reciter request can only be the fallback's.
    ASSERT_TRUE(waitUntil([&] { return settled(state.reciters()); }));
    ASSERT_TRUE(waitUntil([&] { return settled(state.countries()); }));
    const QList<LibraryCountry> *countries = state.countries().value();
    ASSERT_NE(countries, nullptr);
    // "Egypt" and " egypt" are one country, compared without outer blanks or case and named as
    // first met. Its count covers a and b, Kuwait's covers c, and d, which has no country, adds no
    // entry.
    ASSERT_EQ(countries->size(), 2);
    EXPECT_EQ((*countries)[0].name(), "Egypt");
    EXPECT_EQ((*countries)[0].trackCount(), 2);
    EXPECT_EQ((*countries)[1].name(), "Kuwait");
    EXPECT_EQ((*countries)[1].trackCount(), 1);
    // The reciters holder's value is not reused: the fallback asked again.
    EXPECT_EQ(server.count("/api/v1/library/reciters"), 2);
}

TEST_F(LibraryStateTest, CountriesKeepTheServerOrderAndFailOnlyWhenRecitersFailToo) {
    // Deliberately not in alphabetical order, so a sorted list would fail the check.
    serveCountries({QJsonObject{{"name", "Oman"}, {"trackCount", 1}}, QJsonObject{{"name", "Egypt"}}});
    ASSERT_TRUE(waitUntil([&] { return settled(state.countries()); }));
    ASSERT_NE(state.countries().value(), nullptr);
    EXPECT_EQ(state.countries().value()->first().name(), "Oman");

    // Drops the answers set so far. The countries already hold a value, so the refresh below is
    // what makes them ask again.
    server.reset();
    server.on("GET", "/api/v1/countries", FakeResponse::json(404, "{}"));
    server.on("GET", "/api/v1/library/reciters", FakeResponse::json(500, "{}"));
    test::runTask(state.countries().refreshAndWait());
    EXPECT_TRUE(state.countries().hasError());
}

// ---- Pages of recordings ----

TEST_F(LibraryStateTest, NoChosenReciterIsTheEmptyRecordWithoutARequest) {
    tracks = state.acquireTracks();
    ASSERT_TRUE(waitUntil([&] { return settled(tracks->value()); }));
    // A value that is present but empty, which a screen can tell from a failed or unfinished load.
    ASSERT_NE(value(), nullptr);
    EXPECT_TRUE(value()->tracks.isEmpty());
    EXPECT_EQ(value()->total, 0);
    EXPECT_TRUE(trackOffsets().isEmpty());
}

TEST_F(LibraryStateTest, AReciterIsAskedForByIdElseByNameAndNeverByNothing) {
    serveTracks(3);
    // The last three fields are what the request must look like: which of the two parameters it
    // carries, and whether there is a request at all.
    struct Case {
        QString id, name;
        QString reciterId, reciterName; // "" = not sent
        bool asks;
    };
    // A filled id wins and the name is left out; an id of blanks counts as missing and the name
    // takes its place.
    const Case cases[] = {
        {" r1 ", "Name", " r1 ", "", true},
        {"  ", "Name Only", "", "Name Only", true},
        // Neither: the request would list the whole library as this reciter's own.
        {" ", "  ", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Forgets the requests of the case before, so the offsets below belong to this one.
        server.reset();
        serveTracks(3);
        chooseAndLoad(libraryReciter(c.id, c.name));
        ASSERT_NE(value(), nullptr);
        if (!c.asks) {
            EXPECT_TRUE(trackOffsets().isEmpty());
            EXPECT_EQ(value()->total, 0);
            EXPECT_FALSE(value()->hasMore());
            // The checks below read the last request, and here there is none.
            continue;
        }
        ASSERT_EQ(trackOffsets(), QStringList({"0"}));
        const QUrlQuery &query = server.requests().last().query;
        EXPECT_EQ(query.hasQueryItem("reciterId"), !c.reciterId.isEmpty());
        EXPECT_EQ(query.hasQueryItem("reciter"), !c.reciterName.isEmpty());
        if (!c.reciterName.isEmpty()) {
            // The client writes a blank as "+", the form encoding of a query.
            EXPECT_EQ(query.queryItemValue("reciter", QUrl::FullyDecoded).replace('+', ' '), c.reciterName);
        }
        EXPECT_EQ(value()->tracks.size(), 3);
    }
}

TEST_F(LibraryStateTest, FurtherPagesAskFromTheLoadedCountUntilTheTotal) {
    serveTracks(12000);
    chooseAndLoad(libraryReciter("r1", "One"));
    ASSERT_NE(value(), nullptr);
    EXPECT_EQ(value()->tracks.size(), 5000);
    EXPECT_TRUE(value()->hasMore());
    loadMoreAndWait();
    loadMoreAndWait();
    // Pages of 5000, 5000 and 2000. The offset is the number of recordings loaded so far, and ids
    // count from zero, so the last is t11999.
    EXPECT_EQ(trackOffsets(), QStringList({"0", "5000", "10000"}));
    EXPECT_EQ(value()->tracks.size(), 12000);
    EXPECT_EQ(value()->tracks.last().id(), "t11999");
    EXPECT_FALSE(value()->hasMore());
    // With all 12000 loaded this must not send a request.
    loadMoreAndWait();
    EXPECT_EQ(trackOffsets().size(), 3);
}

TEST_F(LibraryStateTest, ATotalThatIsNoNumberIsThePageLength) {
    server.on("GET", "/api/v1/library/tracks", FakeResponse::json(200, tracksPage(0, 4, QJsonValue("many"))));
    chooseAndLoad(libraryReciter("r1", "One"));
    ASSERT_NE(value(), nullptr);
    // The text "many" cannot be used as a total, so the four recordings received take its place
    // and paging ends there.
    EXPECT_EQ(value()->total, 4);
    EXPECT_FALSE(value()->hasMore());
}

TEST_F(LibraryStateTest, AnEmptyFurtherPageEndsPaging) {
    // The queued answer serves the first request and the standing one those after it: two
    // recordings of a claimed ten, then an empty page.
    server.enqueue("GET", "/api/v1/library/tracks", FakeResponse::json(200, tracksPage(0, 2, 10)));
    server.on("GET", "/api/v1/library/tracks", FakeResponse::json(200, tracksPage(2, 0, 10)));
    chooseAndLoad(libraryReciter("r1", "One"));
    loadMoreAndWait();
    ASSERT_NE(value(), nullptr);
    EXPECT_EQ(value()->tracks.size(), 2);
    // The total drops from 10 to the 2 that are loaded, which turns hasMore() off. Left at 10, it
    // would have the same offset asked for again and again.
    EXPECT_EQ(value()->total, 2);
    EXPECT_FALSE(value()->hasMore());
    EXPECT_FALSE(value()->isLoadingMore);
    // Nothing more is asked for the same offset.
    loadMoreAndWait();
    EXPECT_EQ(trackOffsets(), QStringList({"0", "2"}));
}

TEST_F(LibraryStateTest, AFailedFurtherPageKeepsTheTracksAndCanBePressedAgain) {
    // Answers in the order of the requests: the first page, a failure, then the rest.
    server.enqueue("GET", "/api/v1/library/tracks", FakeResponse::json(200, tracksPage(0, 2, 4)));
    server.enqueue("GET", "/api/v1/library/tracks", FakeResponse::json(500, "{}"));
    server.on("GET", "/api/v1/library/tracks", FakeResponse::json(200, tracksPage(2, 2, 4)));
    chooseAndLoad(libraryReciter("r1", "One"));
    loadMoreAndWait();
    ASSERT_NE(value(), nullptr);
    EXPECT_EQ(value()->tracks.size(), 2);
    EXPECT_TRUE(value()->hasMore());
    // Has to be cleared after the failure as well, since loadMore() does nothing while a page is
    // loading.
    EXPECT_FALSE(value()->isLoadingMore);
    loadMoreAndWait();
    EXPECT_EQ(value()->tracks.size(), 4);
}

TEST_F(LibraryStateTest, OnlyOneFurtherPageLoadsAtATime) {
    serveTracks(20, 5, 150);
    chooseAndLoad(libraryReciter("r1", "One"));
    // A QCoro task runs at once up to its first wait, so the flag is already set before anything
    // awaits it.
    auto first = tracks->loadMore();
    ASSERT_TRUE(value()->isLoadingMore);
    test::runTask(tracks->loadMore()); // returns at once
    test::runTask(std::move(first));
    EXPECT_EQ(trackOffsets(), QStringList({"0", "5"}));
    // The first page and one further page, 5 + 5. A second request would have shown as another
    // offset.
    EXPECT_EQ(value()->tracks.size(), 10);
}

// A page asked for under an older choice must not land in the newer one's recordings.
TEST_F(LibraryStateTest, ALateFurtherPageIsDroppedAfterTheChoiceChangedOrTheHolderWent) {
    // Three ways for a page to become outdated: another reciter, a reload of the same one, and a
    // holder that is gone.
    enum class Change { OtherReciter, Refresh, Released };
    for (Change change : {Change::OtherReciter, Change::Refresh, Change::Released}) {
        SCOPED_TRACE(int(change));
        server.reset();
        // A new holder for each round, so that nothing is left from the last one.
        tracks.reset();
        serveTracks(20, 5, 150);
        chooseAndLoad(libraryReciter("r1", "One"));
        // Started but not awaited, so the page is still on its way when the change below happens.
        auto late = tracks->loadMore();
        // Watches the holder without keeping it alive.
        std::weak_ptr<LibraryTracksController> gone = tracks;
        if (change == Change::OtherReciter) {
            state.chooseLibraryReciter(libraryReciter("r2", "Two"));
        } else if (change == Change::Refresh) {
            test::runTask(tracks->invalidateAndWait());
        } else {
            tracks.reset();
            ASSERT_TRUE(waitUntil([&] { return gone.expired(); }));
        }
        // The late task must run to its end in all three cases, also when its holder no longer
        // exists.
        test::runTask(std::move(late));
        if (change == Change::Released)
            continue;
        ASSERT_TRUE(waitUntil([&] { return settled(tracks->value()); }));
        ASSERT_NE(value(), nullptr);
        // The first page alone. Ten would mean that the late page was added to it.
        EXPECT_EQ(value()->tracks.size(), 5);
        EXPECT_FALSE(value()->isLoadingMore);
    }
}

// ---- What the controls change ----

TEST_F(LibraryStateTest, ChoosingACountryDropsOnlyAReciterOutsideIt) {
    serveTracks(3);
    struct Case {
        // Empty for a reciter without a country, which passes no filter but the empty one.
        std::optional<QString> reciterCountry;
        QString choice;
        bool listLoaded;
        QString storedCountry;
        bool keepsReciter;
    };
    // Countries match without regard to case or outer blanks, so " egypt " stays under "Egypt".
    // With the list not loaded, the choice of Kuwait is stored as no filter, and the reciter
    // stays.
    const Case cases[] = {
        {QString(" egypt "), "Egypt", true, "Egypt", true},
        {QString("Egypt"), "Kuwait", true, "Kuwait", false},
        {std::nullopt, "Kuwait", true, "Kuwait", false},
        {QString("Egypt"), "", true, "", true},
        // Only "All countries" was offered.
        {QString("Egypt"), "Kuwait", false, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice.toStdString() + (c.listLoaded ? " listed" : " unlisted"));
        // Lifts the filter of the case before, so it cannot hide the reciter chosen next.
        state.setCountry(QString());
        chooseAndLoad(libraryReciter("r1", "One", c.reciterCountry));
        state.setSearch("typed");
        state.setReciterPage(3);
        state.chooseCountry(c.choice, c.listLoaded);
        EXPECT_EQ(state.country(), c.storedCountry);
        EXPECT_EQ(state.reciterPage(), 1);
        EXPECT_EQ(state.selectedReciter().has_value(), c.keepsReciter);
        // The search text belongs to what is shown: it stays with the reciter and is cleared when
        // the reciter is dropped. The page goes back to 1 in both cases.
        EXPECT_EQ(state.search(), c.keepsReciter ? "typed" : "");
    }
}

TEST_F(LibraryStateTest, ACountryChangeKeepingTheReciterReloadsFromTheFirstPage) {
    serveTracks(20, 5);
    chooseAndLoad(libraryReciter("r1", "One", QString("Egypt")));
    loadMoreAndWait();
    ASSERT_EQ(value()->tracks.size(), 10);
    // The same country as the reciter's in other letters. The reciter stays, but the stored filter
    // changes, and that alone starts the load again.
    state.chooseCountry("EGYPT", true);
    EXPECT_TRUE(tracks->value().loading());
    ASSERT_TRUE(waitUntil([&] { return settled(tracks->value()); }));
    EXPECT_EQ(value()->tracks.size(), 5);
    // One request from offset 0 and none for the second page, which has to be asked for anew.
    EXPECT_EQ(trackOffsets(), QStringList({"0", "5", "0"}));
}

TEST_F(LibraryStateTest, SearchAndBackToReciters) {
    state.setReciterPage(4);
    state.changeSearch(" Ab ");
    // Stored as typed, with its blanks.
    EXPECT_EQ(state.search(), " Ab ");
    EXPECT_EQ(state.reciterPage(), 1);
    serveTracks(3);
    chooseAndLoad(libraryReciter("r1", "One"));
    state.setReciterPage(2);
    state.backToReciters();
    EXPECT_FALSE(state.selectedReciter());
    EXPECT_EQ(state.search(), "");
    // Going back keeps the page of the reciter list, while a new search returns to page 1.
    EXPECT_EQ(state.reciterPage(), 2);
}

TEST_F(LibraryStateTest, RefreshAsksForCountriesFirstThenTracksOrReciters) {
    serveCountries({});
    serveReciters({reciterJson("a", "A")});
    serveTracks(3);
    tracks = state.acquireTracks();
    ASSERT_TRUE(waitUntil([&] { return settled(state.reciters()) && settled(state.countries()); }));
    // The paths requested since the given position. Take the position when the earlier loads have
    // settled, or their requests are counted too.
    const auto pathsOf = [this](qsizetype from) {
        QStringList paths;
        for (qsizetype i = from; i < server.requests().size(); ++i)
            paths << server.requests()[i].path;
        return paths;
    };
    qsizetype from = server.requests().size();
    test::runTask(state.refresh());
    EXPECT_EQ(pathsOf(from), QStringList({"/api/v1/countries", "/api/v1/library/reciters"}));

    // A chosen reciter outside the filter still has its recordings refreshed.
    chooseAndLoad(libraryReciter("r1", "One", QString("Egypt")));
    state.setCountry("Kuwait");
    ASSERT_TRUE(waitUntil([&] { return settled(tracks->value()); }));
    from = server.requests().size();
    test::runTask(state.refresh());
    // Kuwait hides the chosen reciter, so the countries are the one thing asked for here.
    EXPECT_EQ(pathsOf(from), QStringList({"/api/v1/countries"}));
    state.setCountry("");
    // Lifting the filter loads the recordings again; that request must be over before the next
    // position is taken.
    ASSERT_TRUE(waitUntil([&] { return settled(tracks->value()); }));
    from = server.requests().size();
    test::runTask(state.refresh());
    EXPECT_EQ(pathsOf(from), QStringList({"/api/v1/countries", "/api/v1/library/tracks"}));
}

TEST_F(LibraryStateTest, TheTracksHolderLivesOnlyWhileHeld) {
    serveTracks(3);
    chooseAndLoad(libraryReciter("r1", "One"));
    // Weak, so that the test itself does not keep the holder alive.
    std::weak_ptr<LibraryTracksController> held = tracks;
    EXPECT_EQ(state.currentTracks(), tracks);
    tracks.reset();
    // The state lets go as soon as the last owner does. The object itself may end a little later,
    // hence the wait below.
    EXPECT_EQ(state.currentTracks(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return held.expired(); }));
    // The next holder starts again from the first page.
    tracks = state.acquireTracks();
    ASSERT_TRUE(waitUntil([&] { return settled(tracks->value()); }));
    // The chosen reciter stays in the state, so the new holder loads without another choice, from
    // offset 0.
    EXPECT_EQ(trackOffsets(), QStringList({"0", "0"}));
}

} // namespace
} // namespace vorlan
