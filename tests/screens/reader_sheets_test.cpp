/*
 * Checks the reader's selection sheets at three levels. Plain functions turn editions, surahs,
 * verses and scripts into sorted, filtered tiles; QuranReaderSheets keeps the search and mirrors
 * its tiles into a row model; the screen state's coroutines open a sheet, wait for a pick or a
 * dismissal, and apply the result. The flow tests run on the shared AppScope against a fake server
 * and a cache directory, so files and routes that matter to a case are prepared before its screen
 * opens.
 */
#include "app/core/async_value_family.h"
#include "app/screens/quran_reader/reader_sheets.h"
#include "app/screens/quran_reader_screen.h"
#include "reader_rig.h"
#include "task_runner.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using readersheets::editionTiles;
using readersheets::surahTiles;

QuranEdition edition(const char *slug, const char *language, const char *author,
                     const char *direction = "ltr") {
    return QuranEdition(slug, language, author, direction);
}

// Listed in neither label nor saved order, so a passing order check shows that sorting took place.
// One author is blank and one edition is right to left, for the subtitle and trailing checks.
const QList<QuranEdition> kEditions = {
    edition("eng-saheeh", "English", "Saheeh International"),
    edition("eng-ilsevarhond", "English", "Ilse Varhond"),
    edition("urd-junagarhi", "Urdu", "Muhammad Junagarhi", "rtl"),
    edition("ben-muhiuddin", "Bengali", "  "),
    edition("ind-kemenag", "Indonesian", "Kemenag"),
};

// Keeps the order of the tiles, so one comparison checks both which editions are present and where
// they stand.
QStringList slugs(const QList<SheetTile> &tiles) {
    QStringList out;
    for (const SheetTile &tile : tiles)
        out << tile.value.toString();
    return out;
}

TEST(ReaderSheetRules, TheTranslationListFiltersSortsAndTags) {
    // ben-muhiuddin is left out on purpose: an edition without an entry has to be treated like one
    // marked false.
    const QHash<QString, bool> offline = {
        {"eng-ilsevarhond", true}, {"ind-kemenag", true}, {"eng-saheeh", false}, {"urd-junagarhi", false}};
    const struct {
        const char *search;
        const char *current;
        QStringList expected;
    } cases[] = {
        // Saved first, the current one first among its group, then by label without locale.
        {"",
         "eng-saheeh",
         {"eng-ilsevarhond", "ind-kemenag", "eng-saheeh", "ben-muhiuddin", "urd-junagarhi"}},
        {"",
         "ind-kemenag",
         {"ind-kemenag", "eng-ilsevarhond", "ben-muhiuddin", "eng-saheeh", "urd-junagarhi"}},
        // Slug, language or author, in any case; white space around the search is ignored.
        {"  URDU ", "eng-saheeh", {"urd-junagarhi"}},
        {"saheeh", "eng-saheeh", {"eng-saheeh"}},
        {"varhond", "eng-saheeh", {"eng-ilsevarhond"}},
        {"ben-", "eng-saheeh", {"ben-muhiuddin"}},
        {"eng", "eng-saheeh", {"eng-ilsevarhond", "eng-saheeh", "ben-muhiuddin"}},
        {"nothing like it", "eng-saheeh", {}},
    };
    // The search matches anywhere in a field, not only at its start. That is why "eng" also keeps
    // ben-muhiuddin, whose language "Bengali" contains those letters. Filtering does not disturb
    // the order: the saved eng-ilsevarhond still comes first.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(slugs(editionTiles(kEditions, offline, c.current, c.search)), c.expected);
    }

    // Same input as the first case above, so the row numbers below rely on that order: two saved
    // editions, then the current one, then Bengali and Urdu.
    const QList<SheetTile> tiles = editionTiles(kEditions, offline, "eng-saheeh", "");
    const struct {
        int row;
        const char *title, *subtitle, *trailing, *tag;
        bool selected;
    } shown[] = {
        {0, "English", "Ilse Varhond", "LTR", "Bundled", false},
        {1, "Indonesian", "Kemenag", "LTR", "Downloaded", false},
        {2, "English", "Saheeh International", "LTR", "", true},
        // A blank author shows the slug.
        {3, "Bengali", "ben-muhiuddin", "LTR", "", false},
        {4, "Urdu", "Muhammad Junagarhi", "RTL", "", false},
    };
    for (const auto &s : shown) {
        SCOPED_TRACE(s.row);
        const SheetTile &tile = tiles[s.row];
        EXPECT_EQ(tile.title, s.title);
        EXPECT_EQ(tile.subtitle, s.subtitle);
        EXPECT_EQ(tile.trailing, s.trailing);
        EXPECT_EQ(tile.tag, s.tag);
        EXPECT_EQ(tile.selected, s.selected);
    }
    // The default edition is "Bundled" only when saved; nothing unsaved has a tag.
    EXPECT_EQ(readersheets::editionTag("eng-ilsevarhond", false), "");
}

TEST(ReaderSheetRules, TheSortComparesLabelsByCodeUnits) {
    // Once lowered, a letter with a mark sorts after every plain letter: a locale collation would
    // put "Émile" before "Eve".
    QList<QuranEdition> list = {edition("c", "Z", "zed"), edition("a", "E", "Émile"),
                                edition("b", "E", "Eve")};
    // The empty map and a current slug that matches no edition switch off the saved and current
    // rules, leaving the label alone to decide. "Eve" and "Émile" share the language E; lowered,
    // "e" is U+0065 and "é" is U+00E9, so b precedes a, and Z puts c last.
    readersheets::sortEditions(list, {}, "none");
    QStringList order;
    for (const QuranEdition &e : list)
        order << e.slug();
    EXPECT_EQ(order, (QStringList{"b", "a", "c"})) << list[0].label().toStdString();
}

TEST(ReaderSheetRules, TheSurahListMatchesNamesOrTheNumberExactly) {
    const QList<Surah> surahs = {
        Surah(1, "الفاتحة", "Al-Fatihah", "The Opener", 7, 1, "meccan"),
        Surah(2, "البقرة", "Al-Baqarah", "The Cow", 286, 1, "medinan"),
        Surah(12, "يوسف", "Yusuf", "Joseph", 111, 12, "meccan"),
        Surah(21, "الأنبياء", "Al-Anbya", "The Prophets", 112, 17, "meccan"),
        Surah(112, "الإخلاص", "Al-Ikhlas", "Sincerity 12", 4, 30, "meccan"),
    };
    const struct {
        const char *search;
        QList<qint64> expected;
    } cases[] = {
        {"", {1, 2, 12, 21, 112}},
        {"  al-f ", {1}},
        {"AL-", {1, 2, 21, 112}},
        {"البقرة", {2}},
        {"joseph", {12}},
        // The number exactly, or digits inside a name ("Sincerity 12"): "1" and "2" keep neither
        // 12 nor 21.
        {"12", {12, 112}},
        {"1", {1, 112}},
        {"2", {2, 112}},
        {"300", {}},
    };
    // The verse count is not searched: "1" leaves out Yusuf with its 111 verses, and "12" leaves
    // out Al-Anbya with its 112.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search);
        QList<qint64> ids;
        for (const SheetTile &tile : surahTiles(surahs, 2, c.search))
            ids << tile.value.toLongLong();
        EXPECT_EQ(ids, c.expected);
    }
    // The index is a position in the unfiltered list, while the 2 passed as an argument is the
    // current surah's number; here both lead to Al-Baqarah.
    const SheetTile baqarah = surahTiles(surahs, 2, "")[1];
    EXPECT_EQ(baqarah.title, "2. Al-Baqarah");
    EXPECT_EQ(baqarah.subtitle, QString::fromUtf8("البقرة • The Cow"));
    EXPECT_EQ(baqarah.trailing, "286 ayah");
    EXPECT_TRUE(baqarah.selected);
}

TEST(ReaderSheetRules, TheVerseAndScriptListsMarkTheCurrentChoice) {
    // Three verses give four tiles, because "All verses" takes row 0. Each verse therefore sits at
    // the row equal to its number, which the flow tests below also count on.
    const QList<SheetTile> verses = readersheets::verseTiles(3, 2);
    // An assertion that stops the test, since the lines after it index into the list and must not
    // run on a shorter one.
    ASSERT_EQ(verses.size(), 4);
    EXPECT_EQ(verses[0].title, "All verses");
    EXPECT_EQ(verses[0].trailing, "Full");
    EXPECT_FALSE(verses[0].selected);
    EXPECT_EQ(verses[2].title, "Ayah 2");
    EXPECT_EQ(verses[2].trailing, "#2");
    EXPECT_TRUE(verses[2].selected);
    // No chosen verse means the whole surah, so the selection mark moves to row 0 instead of
    // disappearing.
    EXPECT_TRUE(readersheets::verseTiles(3, std::nullopt)[0].selected);

    const QList<SheetTile> scripts = readersheets::scriptTiles(QuranFont::tajweed);
    ASSERT_EQ(scripts.size(), 7);
    EXPECT_EQ(scripts.back().value, "tajweed");
    EXPECT_TRUE(scripts.back().selected);
    EXPECT_FALSE(scripts.front().selected);
}

TEST(ReaderSheetsObject, TheSearchIsTrimmedAndStartsEmptyAtEachOpening) {
    QuranReaderSheets sheets;
    sheets.prepareEditions(kEditions, {}, "eng-saheeh");
    sheets.setSearch("  urdu  ");
    EXPECT_EQ(sheets.search(), "urdu");
    EXPECT_EQ(sheets.tileList().size(), 1);
    // Preparing the same sheet again stands for a second opening: the old search must not carry
    // over, or the user would meet a list already cut to one tile.
    sheets.prepareEditions(kEditions, {}, "eng-saheeh");
    EXPECT_EQ(sheets.search(), "");
    EXPECT_EQ(sheets.tileList().size(), kEditions.size());
    EXPECT_EQ(sheets.hint(), "Search language or translator...");
    sheets.prepareVerses(2, std::nullopt);
    EXPECT_EQ(sheets.hint(), "");
    sheets.prepareScripts(QuranFont::kfgqpcHafs, true);
    EXPECT_EQ(sheets.title(), QString::fromUtf8("خط المصحف"));
}

// The tiles QML shows follow the sheet's tiles; a keystroke of the search takes out or brings back
// only the tiles it filters.
TEST(ReaderSheetsObject, TheShownTilesChangeOnlyWhereTheSearchDoes) {
    QuranReaderSheets sheets;
    RowsModel *shown = sheets.tiles();
    // Stays attached for the whole test and aborts it as soon as the model breaks the item model
    // contract, for example with row signals that do not fit its row count.
    QAbstractItemModelTester tester(shown, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Reads the rows from the model itself, not from tileList(), so comparing the two shows
    // whether the model has kept up.
    const auto shownSlugs = [&] {
        QStringList out;
        for (const QVariantMap &row : shown->rows())
            out << row.value("value").toString();
        return out;
    };
    sheets.prepareEditions(kEditions, {}, "eng-saheeh");
    EXPECT_EQ(shownSlugs(), slugs(sheets.tileList()));
    // The spies are created after the first fill, so the rows inserted by prepareEditions are not
    // counted.
    QSignalSpy removed(shown, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(shown, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(shown, &QAbstractItemModel::modelReset);

    sheets.setSearch("english");
    EXPECT_EQ(shownSlugs(), QStringList({"eng-saheeh", "eng-ilsevarhond"}));
    EXPECT_EQ(shownSlugs(), slugs(sheets.tileList()));
    // Narrowing the search may only take rows out. Removing everything and inserting the matches
    // again would give the same final list but fail here.
    EXPECT_EQ(inserted.count(), 0);
    sheets.setSearch("");
    EXPECT_EQ(shownSlugs(), slugs(sheets.tileList()));
    int removedRows = 0;
    // rowsRemoved carries the parent, the first row and the last row, both inclusive, hence the +
    // 1. Summing the ranges makes the result independent of how removals are grouped. Of five
    // editions two match "english", so three rows go; clearing the search afterwards must add
    // nothing to this sum.
    for (const QList<QVariant> &args : removed)
        removedRows += args[2].toInt() - args[1].toInt() + 1;
    EXPECT_EQ(removedRows, kEditions.size() - 2);
    EXPECT_EQ(resets.count(), 0);

    sheets.prepareVerses(3, 2);
    EXPECT_EQ(shown->count(), 1 + 3);
    EXPECT_TRUE(shown->get(2).value("selected").toBool());
}

// ---- The reader's flows, on the app's scope over a local server ----

struct Messages {
    QStringList texts;
    QList<int> durations;
    // The lambda keeps a pointer to this object and the connection lasts as long as the state, so
    // a Messages must outlive the state it is attached to. In the fixture it is a member, while
    // the states are locals of the test bodies.
    void attach(QuranReaderScreenState &state) {
        QObject::connect(&state, &QuranReaderScreenState::message, [this](const QString &text, int ms) {
            texts << text;
            durations << ms;
        });
    }
};

// Holds what the flow tests share: the rig with server and cache directory, and the record of
// messages. Each test opens its own screen state, so it can prepare files and routes first and can
// destroy the screen when it chooses.
class ReaderSheetFlows : public ::testing::Test {
protected:
    // Arguments go in before setUp(). The wait needs a surah list, because tests dereference it,
    // but accepts an error for the editions, since tests hand their own list to the sheet.
    // Messages are attached last, so anything shown while loading is not recorded.
    std::unique_ptr<QuranReaderScreenState> open(int surah = 1) {
        auto state = std::make_unique<QuranReaderScreenState>();
        state->setArguments({{"surah", surah}});
        state->setUp();
        AppScope::instance().quranEditionsProvider().ensureStarted();
        AppScope::instance().quranReaderSurahsProvider().ensureStarted();
        test::waitUntil(
            [&] {
                return !state->loading() && AppScope::instance().quranReaderSurahsProvider().value() &&
                       (AppScope::instance().quranEditionsProvider().hasValue() ||
                        AppScope::instance().quranEditionsProvider().hasError());
            },
            5s);
        messages.attach(*state);
        return state;
    }
    SheetPresenter &presenter(QuranReaderScreenState &state) { return *state.sheets()->presenter(); }
    // Opening is waited for, not assumed, because the sheet's coroutine may have to finish other
    // work, such as checking saved files, before it shows anything.
    bool opened(QuranReaderScreenState &state, const QString &sheet) {
        return test::waitUntil([&] { return presenter(state).sheet() == sheet; }, 3s);
    }
    // Counts only the reading route, so requests made for other data while the screen loads do not
    // affect the totals.
    int readingRequests() const {
        int n = 0;
        for (const test::FakeRequest &request : rig.server.requests())
            n += request.path.startsWith("/api/v1/quran/read/") ? 1 : 0;
        return n;
    }
    // Puts a reading in the cache as if it had been downloaded earlier, for example
    // ind-kemenag_1.json for surah 1. The content is the same answer the fake server gives for
    // that reading.
    void saveReading(const char *edition, int surah) {
        test::writeFile(
            rig.dir.file(QStringLiteral("vorlan_cache/readings/%1_%2.json").arg(edition).arg(surah)),
            test::readingAnswer(surah, edition));
    }

    test::ReaderRig rig;
    Messages messages;
};

TEST_F(ReaderSheetFlows, EnsuringAnEditionDownloadsOnlyWhatIsNotSaved) {
    const QString offline = "You appear to be offline. Check your internet connection and try again.";
    const struct {
        const char *what;
        const char *slug;
        bool saved;
        // Without a value no reading route is set, so a request for the reading would meet the
        // fallback, which drops the connection.
        std::optional<test::FakeResponse> answer;
        bool available;
        QStringList messages;
        // A negative number means the count is not checked, as in the case with the dropped
        // connection.
        int requests;
    } cases[] = {
        {"the default edition, without any I/O", "eng-ilsevarhond", false, std::nullopt, true, {}, 0},
        {"already saved", "eng-saheeh", true, std::nullopt, true, {}, 0},
        {"downloaded",
         "eng-saheeh",
         false,
         test::FakeResponse::json(200, test::readingAnswer(1, "eng-saheeh")),
         true,
         {"Downloading English \u2022 A for offline reading...", "Saved this surah for offline reading."},
         1},
        {"offline",
         "eng-saheeh",
         false,
         test::FakeResponse::closeBeforeReply(),
         false,
         {"Downloading English \u2022 A for offline reading...", offline},
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rig.server.reset();
        rig.server.setFallback(
            [](const test::FakeRequest &) { return test::FakeResponse::closeBeforeReply(); });
        // The cases would otherwise affect each other: the "already saved" case leaves an
        // eng-saheeh file, and so does the download, yet the case after each of them expects that
        // edition to be missing.
        QDir(rig.dir.file("vorlan_cache/readings")).removeRecursively();
        if (c.saved)
            saveReading(c.slug, 1);
        if (c.answer)
            rig.server.on("GET", "/api/v1/quran/read/1", *c.answer);
        auto state = open();
        const QString before = state->editionSlug();
        const bool available =
            test::runTask(state->_ensureEditionAvailable(edition(c.slug, "English", "A")), 30s);
        EXPECT_EQ(available, c.available);
        EXPECT_EQ(messages.texts, c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(messages.durations.first(), 2000) << "the first message stays 2 s";
            EXPECT_EQ(messages.durations.last(), 0) << "the second one the standard time";
        }
        if (c.requests >= 0) {
            EXPECT_EQ(readingRequests(), c.requests);
        }
        EXPECT_EQ(state->editionSlug(), before) << "only the sheet's flow switches";
        // For the other editions the returned value must agree with the disk: the saved and the
        // downloaded reading are found, and the dropped connection leaves none behind.
        if (QString(c.slug) != "eng-ilsevarhond") {
            EXPECT_EQ(test::runTask(OfflineReadingStore::instance().hasReading(c.slug, 1)), c.available);
        }
        // Assigns into the same object, so the address held by the connected lambda stays valid
        // while the texts of this case are cleared for the next.
        messages = {};
    }
}

TEST_F(ReaderSheetFlows, AReaderClosedDuringTheDownloadShowsNothingMore) {
    // The delay leaves a window between the first message and the answer in which the screen can
    // be destroyed.
    rig.server.on("GET", "/api/v1/quran/read/1",
                  test::FakeResponse::json(200, test::readingAnswer(1, "eng-saheeh")).withDelay(300));
    auto state = open();
    bool done = false;
    // Starts as true so that the false expected at the end can only have been written by the
    // coroutine.
    bool available = true;
    auto run = [](QuranReaderScreenState *s, bool &out, bool &finished) -> QCoro::Task<void> {
        // The temporary edition is destroyed when this statement ends, before the await below, so
        // the called coroutine cannot rely on a reference to it once it has suspended.
        auto ensuring = s->_ensureEditionAvailable(edition("eng-saheeh", "English", "A"));
        out = co_await std::move(ensuring);
        finished = true;
    };
    auto running = run(state.get(), available, done);
    // The first message shows that the download is under way; destroying the state any earlier
    // would not test the interrupted case.
    ASSERT_TRUE(test::waitUntil([&] { return messages.texts.size() == 1; }, 3s));
    state.reset();
    // The coroutine must still run to its end after its screen is gone, and report the edition as
    // not available.
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 10s));
    EXPECT_FALSE(available);
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(ReaderSheetFlows, TheTranslationSheetChecksEachEditionThenSwitchesAfterTheDownload) {
    saveReading("ind-kemenag", 1);
    rig.server.on("GET", "/api/v1/quran/read/1",
                  test::FakeResponse::json(200, test::readingAnswer(1, "eng-saheeh")));
    auto state = open();
    auto running = state->_openEditionSheet(kEditions);
    ASSERT_TRUE(opened(*state, "edition"));
    // The current default edition counts as saved although no file was written for it, so it
    // leads, followed by the saved ind-kemenag. The other three are ordered by label: Bengali,
    // English, Urdu.
    EXPECT_EQ(
        slugs(state->sheets()->tileList()),
        (QStringList{"eng-ilsevarhond", "ind-kemenag", "ben-muhiuddin", "eng-saheeh", "urd-junagarhi"}));
    EXPECT_EQ(state->sheets()->tileList()[0].tag, "Bundled");
    EXPECT_EQ(state->sheets()->tileList()[1].tag, "Downloaded");
    EXPECT_TRUE(state->sheets()->tileList()[0].selected);
    EXPECT_EQ(readingRequests(), 0) << "availability is a file test";

    state->sheets()->setSearch("saheeh");
    // The index refers to the filtered tiles. After the search for "saheeh" only one is left, so 0
    // means eng-saheeh and no longer the default edition.
    state->sheets()->pickTile(0);
    ASSERT_TRUE(test::waitUntil([&] { return state->editionSlug() == "eng-saheeh"; }, 10s));
    EXPECT_EQ(messages.texts.size(), 2);

    // Closed without a pick: nothing changes.
    auto again = state->_openEditionSheet(kEditions);
    ASSERT_TRUE(opened(*state, "edition"));
    presenter(*state).dismiss();
    // That nothing happens gives no condition to wait for, so the event loop runs briefly to let a
    // mistaken switch show itself before the check.
    test::spinFor(50ms);
    EXPECT_EQ(state->editionSlug(), "eng-saheeh");
}

TEST_F(ReaderSheetFlows, AFailedDownloadKeepsTheOldEdition) {
    rig.server.on("GET", "/api/v1/quran/read/1", test::FakeResponse::json(404, "{}"));
    auto state = open();
    auto running = state->_openEditionSheet(kEditions);
    ASSERT_TRUE(opened(*state, "edition"));
    // Picks by value directly through the presenter, without going through a tile's position.
    presenter(*state).pick("urd-junagarhi");
    // The second message is the failure notice, after the one announcing the download. Waiting for
    // it ensures that the attempt is over before the edition is checked.
    ASSERT_TRUE(test::waitUntil([&] { return messages.texts.size() == 2; }, 10s));
    test::spinFor(50ms);
    EXPECT_EQ(state->editionSlug(), "eng-ilsevarhond");
    EXPECT_FALSE(messages.texts.last().isEmpty());
}

TEST_F(ReaderSheetFlows, TheSurahVerseAndScriptSheetsApplyTheirPicks) {
    auto state = open(1);
    auto surah = state->_openSurahSheet(*AppScope::instance().quranReaderSurahsProvider().value());
    ASSERT_TRUE(opened(*state, "surah"));
    EXPECT_EQ(state->sheets()->tileList().size(), 114);
    state->sheets()->setSearch("114");
    // "114" matches the surah's number exactly, so the single tile left at index 0 is the last
    // surah.
    ASSERT_EQ(state->sheets()->tileList().size(), 1);
    state->sheets()->pickTile(0);
    ASSERT_TRUE(test::waitUntil([&] { return state->currentSurah() == 114; }, 3s));

    // A copy of the list, so the verse sheets below work on the same surahs whatever the provider
    // does later.
    const QList<Surah> surahs = *AppScope::instance().quranReaderSurahsProvider().value();
    auto verse = state->_openVerseSheet(surahs);
    ASSERT_TRUE(opened(*state, "verse"));
    EXPECT_EQ(state->sheets()->tileList().size(), 1 + 6) << "An-Nas has six verses";
    presenter(*state).pick(4);
    ASSERT_TRUE(test::waitUntil([&] { return state->selectedVerse() == 4; }, 3s));

    // Closed without a pick while one verse is shown: the whole surah again.
    auto closing = state->_openVerseSheet(surahs);
    ASSERT_TRUE(opened(*state, "verse"));
    // Row 4 is verse 4, because row 0 holds "All verses".
    EXPECT_TRUE(state->sheets()->tileList()[4].selected);
    // Dismissing means something different here than in the edition and script sheets, which keep
    // the current choice: this one clears the chosen verse.
    presenter(*state).dismiss();
    ASSERT_TRUE(test::waitUntil([&] { return !state->selectedVerse().has_value(); }, 3s));

    // The current surah not in the list: no sheet, nothing changes.
    state->setSelectedVerse(2);
    // The task is run to its end with nobody picking or dismissing, which works only because the
    // coroutine returns without waiting on a sheet.
    test::runTask(state->_openVerseSheet({}));
    EXPECT_FALSE(presenter(*state).isOpen());
    EXPECT_EQ(state->selectedVerse(), 2);

    auto script = state->_openQuranFontSheet();
    ASSERT_TRUE(opened(*state, "script"));
    // Scripts are picked by name, and the flow has to turn that text back into the QuranFont
    // value.
    presenter(*state).pick("amiriQuran");
    ASSERT_TRUE(test::waitUntil([&] { return state->quranFont() == QuranFont::amiriQuran; }, 3s));
    auto unchanged = state->_openQuranFontSheet();
    ASSERT_TRUE(opened(*state, "script"));
    presenter(*state).dismiss();
    test::spinFor(50ms);
    EXPECT_EQ(state->quranFont(), QuranFont::amiriQuran);
}

} // namespace
} // namespace vorlan
