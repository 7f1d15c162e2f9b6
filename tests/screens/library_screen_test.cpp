/*
 * Runs a LibraryScreenState on the rig's library state and fake server, and checks the rows,
 * texts, signals and navigation that come out. A test first sets the server's answers, and stored
 * choices where it needs them, because open() builds the screen, starts the loads and waits for
 * them to settle. It then acts through the screen or directly on the state, and reads the result
 * from the models, the state or the calls recorded in FakeOutside. Gates hold a fetch or a
 * playback halfway, so that a test can look at the screen, or close it, while the work is still
 * running.
 */
#include "app/core/errors.h"
#include "app/screens/library_screen.h"

#include "library_rig.h"
#include "test_gate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace vorlan {
namespace {

using test::FakeResponse;
using test::LibraryRig;
using test::TestGate;
using test::waitUntil;

// Catalogue, active reciter, player and router, recorded and held by the test.
struct FakeOutside {
    // Ids are added before the gate is awaited, so a test can count the fetches while one is still
    // held.
    QStringList fetched;
    // Must be set before the tap that starts the fetch, as the coroutine takes its pointer on
    // entry. Null lets the fetch finish without waiting.
    std::shared_ptr<TestGate> fetchGate;
    std::optional<Reciter> active;
    QList<QList<LibraryTrack>> played;
    std::shared_ptr<TestGate> playGate;
    // Kept apart from pushed, so a test can tell which of the two navigation calls was made.
    QStringList gone;
    QStringList pushed;

    // The lambdas hold a plain pointer to this object, so it must outlive the screen that receives
    // them.
    LibraryScreenServices services() {
        FakeOutside *self = this;
        LibraryScreenServices s;
        s.fetchReciter = [self](QString id) -> QCoro::Task<Reciter> {
            self->fetched << id;
            // The local copy keeps this call's gate alive across the wait, even if the test puts
            // another one in fetchGate. After the wait only locals and the parameter are read: a
            // lambda's captures live in the closure, not in the coroutine frame.
            const std::shared_ptr<TestGate> gate = self->fetchGate;
            if (gate)
                co_await gate->wait();
            // Read after the wait, because the test calls fail() while the coroutine is suspended.
            if (gate && gate->failure())
                throw ApiException(*gate->failure(), 404);
            co_return Reciter(id, QStringLiteral("Catalogue"), {}, {}, std::nullopt, {}, false, false,
                              std::nullopt);
        };
        s.setActiveReciter = [self](Reciter r) { self->active = r; };
        s.playQueue = [self](QList<LibraryTrack> tracks) -> QCoro::Task<void> {
            // Recorded before the wait, so the queue can be checked while the player is still
            // busy.
            self->played << tracks;
            const std::shared_ptr<TestGate> gate = self->playGate;
            if (gate)
                co_await gate->wait();
        };
        s.go = [self](QString to) { self->gone << to; };
        s.push = [self](QString to) { self->pushed << to; };
        return s;
    }
};

class LibraryScreenTest : public ::testing::Test, protected LibraryRig {
protected:
    // Declared before screen and therefore destroyed after it, as the services point back here.
    FakeOutside outside;
    std::unique_ptr<LibraryScreenState> screen;
    // In Fatal mode a model that breaks the item model contract aborts the run, so the tests also
    // check the row signals without asking for it. The testers are declared after screen and go
    // before it.
    std::unique_ptr<QAbstractItemModelTester> rowsTester;
    std::unique_ptr<QAbstractItemModelTester> countriesTester;

    void open() {
        // The testers let go first, because assigning screen below destroys the former screen.
        rowsTester.reset();
        countriesTester.reset();
        screen = std::make_unique<LibraryScreenState>();
        // Attached before the library is set, so the first filling of the models is watched too.
        rowsTester = std::make_unique<QAbstractItemModelTester>(
            screen->rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        countriesTester = std::make_unique<QAbstractItemModelTester>(
            screen->countryOptions(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        screen->setLibrary(&state, outside.services());
        screen->setUp();
        // A page of 5000 recordings takes a while on a busy machine.
        ASSERT_TRUE(waitUntil(
            [&] {
                // A failed load counts as settled as well, and with no reciter chosen the tracks
                // settle as an empty record, so this wait also ends in the failure tests.
                return settled(state.reciters()) && settled(state.countries()) &&
                       settled(screen->tracks()->value());
            },
            std::chrono::seconds(30)));
    }
    // The rows as QML reads them, by role name.
    QList<QVariantMap> rows() const {
        const LibraryRowsModel &model = *screen->rows();
        const QHash<int, QByteArray> roles = model.roleNames();
        // A snapshot, to be read again after a change. A role name the model lacks is missing from
        // the map, and value() then gives an invalid QVariant that reads as false or as an empty
        // text.
        QList<QVariantMap> out;
        for (int i = 0; i < model.rowCount(); ++i) {
            QVariantMap row;
            for (auto role = roles.cbegin(); role != roles.cend(); ++role)
                row.insert(QString::fromLatin1(role.value()), model.data(model.index(i), role.key()));
            out << row;
        }
        return out;
    }
    QStringList kinds() const {
        QStringList out;
        for (const QVariantMap &row : rows())
            out << row.value("kind").toString();
        return out;
    }
    // The pagination and load-more cards come last, so tests reach them here. Without rows the map
    // is empty.
    QVariantMap lastRow() const { return rows().isEmpty() ? QVariantMap() : rows().last(); }
    // Ids and names count from zero: manyReciters(51) gives r0 to r50, named "Reciter 0" to
    // "Reciter 50".
    static QJsonArray manyReciters(int count) {
        QJsonArray all;
        for (int i = 0; i < count; ++i)
            all.append(
                reciterJson(QStringLiteral("r%1").arg(i), QStringLiteral("Reciter %1").arg(i), "Egypt"));
        return all;
    }
};

TEST_F(LibraryScreenTest, FiftyOneRecitersPageAndTheStoredPageIsClampedNotRewritten) {
    serveCountries({});
    serveReciters(manyReciters(51));
    state.setReciterPage(4);
    open();
    // With 50 reciters a page, 51 make two pages. The stored page 4 is shown as page 2, which
    // holds the last reciter and the card.
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(kinds(), QStringList({"reciter", "pagination"}));
    EXPECT_EQ(lastRow().value("title"), "Showing 51-51 of 51 reciters");
    EXPECT_EQ(lastRow().value("subtitle"), "Page 2 of 2");
    EXPECT_FALSE(lastRow().value("canNext").toBool());
    EXPECT_EQ(state.reciterPage(), 4);
    // Steps back from the page shown, not the one stored: 2 - 1 = 1 is written, where 4 - 1 would
    // have given 3.
    screen->previousPage();
    EXPECT_EQ(state.reciterPage(), 1);
    // Fifty reciters and the pagination card.
    EXPECT_EQ(rows().size(), 51);
    EXPECT_EQ(lastRow().value("title"), "Showing 1-50 of 51 reciters");
    EXPECT_FALSE(lastRow().value("canPrevious").toBool());
    screen->nextPage();
    EXPECT_EQ(state.reciterPage(), 2);
    // A search goes back to the first page and, with fifty or fewer matches, shows no card.
    screen->setSearchText("Reciter 1");
    EXPECT_EQ(state.reciterPage(), 1);
    // The text is found in "Reciter 1" and "Reciter 10" to "Reciter 19", 11 names, which fit on
    // one page.
    EXPECT_FALSE(kinds().contains("pagination"));
}

TEST_F(LibraryScreenTest, ModeFollowsTheShownReciterNotTheStoredOne) {
    serveCountries({});
    serveReciters({reciterJson("a", "Abdul", "Egypt")});
    serveTracks(2);
    open();
    EXPECT_FALSE(screen->showsReciter());
    EXPECT_EQ(screen->searchHint(), "Search reciters...");
    screen->tapReciter(0);
    ASSERT_TRUE(waitUntil([&] { return settled(screen->tracks()->value()); }));
    EXPECT_TRUE(screen->showsReciter());
    EXPECT_EQ(screen->subtitle(), "Surahs by Abdul");
    EXPECT_EQ(screen->searchHint(), "Search surah or recitation...");
    // Outside the stored filter the reciter stays stored but the list shows again.
    state.setCountry("Kuwait");
    EXPECT_TRUE(state.selectedReciter());
    EXPECT_FALSE(screen->showsReciter());
    EXPECT_EQ(screen->subtitle(), "Choose a reciter to open their audio library");
}

// The field shows the stored text, so the text that filters is the text on screen.
TEST_F(LibraryScreenTest, TheSearchTextFollowsTheStoreAndItsResets) {
    serveCountries({});
    serveReciters({reciterJson("a", "Abdul", "Egypt")});
    serveTracks(2);
    state.setSearch("kept from before");
    open();
    EXPECT_EQ(screen->searchText(), "kept from before");
    int told = 0;
    QObject::connect(screen.get(), &LibraryScreenState::searchTextChanged, [&] { ++told; });
    // Cleared before the tap, since the stored text matches no reciter and row 0 would not be
    // Abdul.
    screen->setSearchText("");
    screen->tapReciter(0);
    ASSERT_TRUE(waitUntil([&] { return settled(screen->tracks()->value()); }));
    screen->setSearchText("Track");
    screen->backToReciters();
    EXPECT_EQ(screen->searchText(), "");
    // One signal for clearing the old text, one for "Track" and one for the reset in
    // backToReciters(). The tap finds the text already empty and adds none.
    EXPECT_EQ(told, 3);
}

TEST_F(LibraryScreenTest, CatalogueOpeningsDoNotOverlapAndReportFailures) {
    serveCountries({});
    // The last argument makes these catalogue reciters. A tap on one fetches it and navigates
    // away, where a tap on Abdul in the tests above opens his recordings on this screen.
    serveReciters({reciterJson("cat1", "Catalogue One", "", "reciter"),
                   reciterJson("cat2", "Catalogue Two", "", "reciter")});
    open();
    outside.fetchGate = std::make_shared<TestGate>();
    screen->tapReciter(0);
    // The id is stored during the tap itself. While it is set, further taps are ignored, on the
    // same row or another, so one id is fetched for three taps.
    EXPECT_EQ(state.openingReciterId(), QString("cat1"));
    EXPECT_EQ(rows()[0].value("trail"), "spinner");
    screen->tapReciter(0);
    screen->tapReciter(1);
    EXPECT_EQ(outside.fetched, QStringList({"cat1"}));
    outside.fetchGate->open();
    // The id is cleared after success and after failure alike, which makes it the mark to wait for
    // in both halves of this test.
    ASSERT_TRUE(waitUntil([&] { return !state.openingReciterId(); }));
    ASSERT_TRUE(outside.active);
    EXPECT_EQ(outside.active->id(), "cat1");
    EXPECT_EQ(outside.gone, QStringList({"/surahs"}));
    EXPECT_EQ(rows()[0].value("trail"), "openInNew");

    // Emptied so that the check at the end shows that the failed opening set no reciter.
    outside.active.reset();
    outside.fetchGate = std::make_shared<TestGate>();
    QStringList messages;
    QObject::connect(screen.get(), &LibraryScreenState::messageRequested,
                     [&](const QString &m) { messages << m; });
    screen->tapReciter(1);
    // The gate's text is thrown as an ApiException by fetchReciter and must reach messageRequested
    // unchanged.
    outside.fetchGate->fail("Reciter not found.");
    ASSERT_TRUE(waitUntil([&] { return !state.openingReciterId(); }));
    EXPECT_EQ(messages, QStringList({"Reciter not found."}));
    EXPECT_FALSE(outside.active);
    // Still the one navigation from the first opening.
    EXPECT_EQ(outside.gone.size(), 1);
}

TEST_F(LibraryScreenTest, ACatalogueOpeningThatEndsAfterTheScreenClosedStillSetsTheReciter) {
    serveCountries({});
    serveReciters({reciterJson("cat1", "Catalogue One", "", "reciter")});
    open();
    outside.fetchGate = std::make_shared<TestGate>();
    screen->tapReciter(0);
    // Destroys the screen while its fetch is held. The opening must run on without it, set the
    // reciter and clear the stored id, but leave out the navigation.
    screen.reset();
    outside.fetchGate->open();
    ASSERT_TRUE(waitUntil([&] { return !state.openingReciterId(); }));
    EXPECT_TRUE(outside.active);
    EXPECT_TRUE(outside.gone.isEmpty());
}

TEST_F(LibraryScreenTest, GroupsWithLoadMoreCountTheSearchedRecordings) {
    serveCountries({});
    serveReciters({reciterJson("a", "Abdul")});
    serveTracks(7000);
    state.chooseLibraryReciter(libraryReciter("a", "Abdul"));
    open();
    // The first page brings 5000 of the 7000 recordings, enough to give all 114 surahs a group.
    EXPECT_EQ(kinds().count("surah"), 114);
    EXPECT_EQ(lastRow().value("kind"), "loadMore");
    EXPECT_EQ(lastRow().value("title"), "Load more audio (5000/7000)");
    // The 3 comes from the reciter's record and not from counting recordings: it is the same after
    // all 7000 are loaded.
    EXPECT_EQ(screen->cardChips(), QStringList({"3 audio files", "Loaded 5000 of 7000"}));
    screen->setSearchText("Track 1");
    // "Track 1", "Track 10".."Track 19", "Track 100".."Track 199", "Track 1000".."Track 1999"
    EXPECT_EQ(lastRow().value("title"), "Load more audio (1111/7000)");
    screen->setSearchText("no such");
    // Without a match the message stands alone, and the load-more row goes too although 2000
    // recordings are not loaded yet.
    EXPECT_EQ(kinds(), QStringList({"message"}));
    EXPECT_EQ(lastRow().value("title"), "No surahs found for \"no such\".");
    screen->setSearchText("");
    screen->loadMore();
    // Set as soon as loadMore() returns, before the reply arrives.
    EXPECT_TRUE(lastRow().value("loading").toBool());
    ASSERT_TRUE(waitUntil([&] { return !kinds().contains("loadMore"); }));
    EXPECT_EQ(screen->cardChips(), QStringList({"3 audio files"}));
}

// A further page changes the groups it adds to in place and inserts the surahs it brings; the
// rows already shown are neither reset nor made again.
TEST_F(LibraryScreenTest, LoadMoreChangesOnlyTheRowsItTouches) {
    serveCountries({});
    serveReciters({reciterJson("a", "Abdul")});
    // 100 recordings of surahs 1..100, then 50 of surahs 101..114 and 1..36.
    serveTracks(150, 100);
    state.chooseLibraryReciter(libraryReciter("a", "Abdul"));
    open();
    ASSERT_EQ(kinds().count("surah"), 100);
    // Persistent indexes follow their rows through insertions and turn invalid on a reset or a
    // removal, which is what the checks after the load rely on. Row 100 is the load-more row,
    // after the 100 groups.
    const QPersistentModelIndex first = screen->rows()->index(0);
    const QPersistentModelIndex fiftieth = screen->rows()->index(49);
    const QPersistentModelIndex loadMore = screen->rows()->index(100);
    // The spies start after open(), so they count the signals of the further page and not the
    // first filling.
    QSignalSpy resets(screen->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(screen->rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(screen->rows(), &QAbstractItemModel::dataChanged);

    screen->loadMore();
    EXPECT_TRUE(loadMore.data(LibraryRowsModel::LoadingRole).toBool());
    EXPECT_EQ(changed.size(), 1) << "only the load-more row shows its spinner";
    ASSERT_TRUE(waitUntil([&] { return !kinds().contains("loadMore"); }));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inserted.size(), 14) << "one for each surah the page brought";
    EXPECT_EQ(kinds().count("surah"), 114);
    ASSERT_TRUE(first.isValid() && fiftieth.isValid());
    EXPECT_EQ(first.row(), 0);
    // Recordings 100 to 113 bring surahs 101 to 114, and 114 to 149 start over at 1 to 36. Surah 1
    // now has two and surah 50 still one. The blank at the end of the compared text tells
    // "recitation" from "recitations".
    EXPECT_EQ(first.data(LibraryRowsModel::SubtitleRole).toString().left(14), "2 recitations ");
    EXPECT_EQ(fiftieth.data(LibraryRowsModel::SubtitleRole).toString().left(13), "1 recitation ");
    EXPECT_FALSE(loadMore.isValid()) << "the load-more row goes once all are loaded";
}

TEST_F(LibraryScreenTest, PlayingAGroupWaitsForThePlayerThenPushesThePlayerOnlyIfStillShown) {
    serveCountries({});
    serveReciters({reciterJson("a", "Abdul")});
    serveTracks(3);
    state.chooseLibraryReciter(libraryReciter("a", "Abdul"));
    open();
    outside.playGate = std::make_shared<TestGate>();
    screen->playGroup(1);
    ASSERT_EQ(outside.played.size(), 1);
    // Groups are addressed by row, so index 1 is surah 2.
    EXPECT_EQ(outside.played[0].first().surahId(), 2);
    EXPECT_TRUE(outside.pushed.isEmpty());
    outside.playGate->open();
    ASSERT_TRUE(waitUntil([&] { return !outside.pushed.isEmpty(); }));
    EXPECT_EQ(outside.pushed, QStringList({"/player"}));

    outside.playGate = std::make_shared<TestGate>();
    screen->playGroup(0);
    // Leaves the reciter while the player is still held, so the push that would follow must not
    // happen.
    screen->backToReciters();
    outside.playGate->open();
    // A push that does not come gives nothing to wait for, so the event loop gets some time to
    // deliver one.
    test::spinFor(std::chrono::milliseconds(30));
    EXPECT_EQ(outside.pushed.size(), 1);
}

TEST_F(LibraryScreenTest, FailuresReadTheirFallbacks) {
    serveCountries({});
    server.on("GET", "/api/v1/library/reciters", FakeResponse::json(500, R"({"error":"Library is down."})"));
    open();
    EXPECT_FALSE(screen->bodyError().isEmpty());
    EXPECT_TRUE(rows().isEmpty());

    // A reply with status 200 whose entry is a number and not an object. It fails in reading and
    // brings no error text from the server, so the fixed fallback is shown.
    server.on("GET", "/api/v1/library/tracks", FakeResponse::json(200, R"({"tracks": [1]})"));
    state.chooseLibraryReciter(libraryReciter("a", "Abdul"));
    ASSERT_TRUE(waitUntil([&] { return settled(screen->tracks()->value()); }));
    EXPECT_EQ(screen->bodyError(), LibraryScreenState::kSurahsFallback);
}

// A refresh that brings one more country adds its choice; the others stay as they were.
TEST_F(LibraryScreenTest, TheCountryChoicesChangeOnlyWhereTheCountriesDo) {
    const auto country = [](const char *name) { return QJsonObject{{"name", name}, {"trackCount", 2}}; };
    serveCountries({country("Egypt"), country("Kuwait")});
    serveReciters({});
    open();
    const auto values = [&] {
        QStringList out;
        for (const QVariantMap &option : screen->countryOptions()->rows())
            out << option.value("value").toString();
        return out;
    };
    // The first choice has an empty value and stands for no filter, so the countries start at
    // index 1.
    ASSERT_EQ(values(), QStringList({"", "Egypt", "Kuwait"}));
    EXPECT_EQ(screen->countryOptions()->get(0).value("label"), "All countries");
    QSignalSpy resets(screen->countryOptions(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(screen->countryOptions(), &QAbstractItemModel::rowsInserted);
    // Replaces the former answer; refresh() then asks again.
    serveCountries({country("Egypt"), country("Kuwait"), country("Oman")});
    test::runTask(screen->refresh());
    EXPECT_EQ(values(), QStringList({"", "Egypt", "Kuwait", "Oman"}));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inserted.size(), 1);
    // Index 0 is "All countries", which puts Oman, the third country, at 3.
    screen->chooseCountry(3);
    EXPECT_EQ(state.country(), "Oman");
}

TEST_F(LibraryScreenTest, TheCountryControlOffersAllCountriesAloneWhenTheCountriesFailed) {
    server.on("GET", "/api/v1/countries", FakeResponse::json(500, "{}"));
    // The reciters must fail too, because the state otherwise builds the countries from them.
    server.on("GET", "/api/v1/library/reciters", FakeResponse::json(500, "{}"));
    state.setCountry("Egypt");
    open();
    EXPECT_EQ(screen->countryState(), "error");
    EXPECT_EQ(screen->countryOptions()->count(), 1);
    // The stored Egypt is not among the choices, so the control falls back to the first one.
    EXPECT_EQ(screen->countryIndex(), 0);
    // Choosing the entry that is already shown must still clear the stored country.
    screen->chooseCountry(0);
    EXPECT_EQ(state.country(), "");
}

} // namespace
} // namespace vorlan
