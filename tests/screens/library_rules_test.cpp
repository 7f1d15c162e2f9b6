/*
 * Pins down the library screen's plain functions: matching and counting countries, filtering and
 * paging reciters, grouping and searching recordings, and the texts made from them. No server or
 * window is involved; two helpers build the values, each test calls the functions directly, and
 * larger tests run through a table of cases. Many cases stand at an edge, such as blank text, a
 * missing value or the last page, so a changed rule shows up as a changed row.
 */
#include "app/screens/library/library_rules.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

// Only the name is required. The track count defaults to 3, so a test that means to count reciters
// notices if tracks are added up instead.
LibraryReciter reciter(QString name, std::optional<QString> country = std::nullopt, QString id = "r",
                       qint64 trackCount = 3, QString kind = "library",
                       std::optional<QString> flag = std::nullopt,
                       std::optional<QString> photo = std::nullopt) {
    return LibraryReciter(std::move(id), std::move(name), std::move(country), std::move(flag),
                          std::move(photo), trackCount, std::move(kind));
}

// The optional values come in the order number, then name, so a track without a number passes
// std::nullopt before its surah name.
LibraryTrack track(QString id, QString title, std::optional<qint64> surahId = std::nullopt,
                   std::optional<QString> surahName = std::nullopt, QString reciterName = "Reciter",
                   std::optional<QString> country = std::nullopt) {
    return LibraryTrack(std::move(id), std::move(title), std::move(reciterName), std::move(surahName),
                        surahId, std::move(country), "youtube", "https://a.test/x.mp3");
}

// ---- The country test and the fallback list ----

TEST(LibraryRules, CountryTestTrimsAndIgnoresCaseAndNeverPassesAMissingCountry) {
    struct Case {
        std::optional<LibraryReciter> reciter;
        QString filter;
        bool passes;
    };
    // An empty filter lets any reciter through but not a missing one. A blank country matches no
    // real filter. The filter side is given as a key from libraryCountryKey, and the reciter's
    // country is trimmed and lower-cased to meet it.
    const Case cases[] = {
        {std::nullopt, "", false},
        {reciter("A"), "", true},
        {reciter("A"), "egypt", false},
        {reciter("A", QString("   ")), "egypt", false},
        {reciter("A", QString("  eGypt ")), libraryCountryKey("  Egypt"), true},
        {reciter("A", QString("Kuwait")), libraryCountryKey("Egypt"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(libraryReciterMatchesCountry(c.reciter, c.filter), c.passes);
    }
}

TEST(LibraryRules, FallbackCountriesCountReciterKeepFirstSpellingAndSortByCodeUnits) {
    const QList<LibraryCountry> countries = libraryCountriesFromReciters({
        reciter("A", QString("Egypt")),
        reciter("B", QString("kuwait"), "b", 1, "library", QStringLiteral(u"\U0001F1F0\U0001F1FC")),
        reciter("C", QString("  egypt "), "c", 1, "library", QString("EG")),
        reciter("D"),
        reciter("E", QString("  ")),
        reciter("F", QString("Kuwait")),
        // A capital sorts before a small letter in code units, but the key is lower-cased.
        reciter("G", QString("bahrain")),
        reciter("H", QString("\u00C5land")),
    });
    // Of the eight reciters D has no country and E a blank one, so neither counts. The other six
    // fall under four keys, as egypt and kuwait occur twice.
    ASSERT_EQ(countries.size(), 4);
    EXPECT_EQ(countries[0].name(), "bahrain");
    EXPECT_EQ(countries[1].name(), "Egypt");
    // trackCount holds reciters here: A and C make 2, although their tracks add up to 4.
    EXPECT_EQ(countries[1].trackCount(), 2);
    // The first reciter had no flag: the next one's is taken.
    EXPECT_EQ(countries[1].flag(), QString("EG"));
    // The spelling of B, which came first, is kept over the "Kuwait" of F.
    EXPECT_EQ(countries[2].name(), "kuwait");
    EXPECT_EQ(countries[2].trackCount(), 2);
    // "å" (U+00E5) lies above every ASCII letter, whatever a locale would say.
    EXPECT_EQ(countries[3].name(), "\u00C5land");
}

// ---- The reciter list ----

TEST(LibraryRules, ReciterSearchLooksAtNameAndCountryOnlyAndTheFilterTrims) {
    const QList<LibraryReciter> all = {reciter("Abdul Basit", QString("Egypt"), "basit"),
                                       reciter("Mishary", QString("Kuwait"), "afs"), reciter("Nameless")};
    struct Case {
        QString search;
        QString country;
        QStringList names;
    };
    // Search and country must both match. The letter "a" is in all three names, and Egypt then
    // leaves one. "wai" finds Mishary through the country Kuwait, and blank search text counts as
    // no search.
    const Case cases[] = {
        {"", "", {"Abdul Basit", "Mishary", "Nameless"}},
        {"   ", "", {"Abdul Basit", "Mishary", "Nameless"}},
        {"BASIT", "", {"Abdul Basit"}},
        {"wai", "", {"Mishary"}},
        {"afs", "", {}}, // ids are not searched
        {"", " kuwait ", {"Mishary"}},
        {"a", "Egypt", {"Abdul Basit"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search.toStdString() + "|" + c.country.toStdString());
        QStringList names;
        for (const LibraryReciter &r : filterLibraryReciters(all, c.search, c.country))
            names << r.name();
        EXPECT_EQ(names, c.names);
    }
}

TEST(LibraryRules, PagesOfFiftyClampTheStoredPageForDisplay) {
    struct Case {
        qsizetype matching;
        int stored;
        int page, pages;
        bool card, previous, next;
        QString showing, pageLine;
    };
    // For 120 matches there are three pages, so a stored page 4 is shown as 3, from 2 * 50 + 1 =
    // 101 to 120. A stored 0 becomes 1. No matches still make one page, whose line reads 1-0. The
    // card appears only from the second page's worth on: not at 50, but at 51.
    const Case cases[] = {
        {50, 1, 1, 1, false, false, false, "Showing 1-50 of 50 reciters", "Page 1 of 1"},
        {51, 1, 1, 2, true, false, true, "Showing 1-50 of 51 reciters", "Page 1 of 2"},
        {51, 2, 2, 2, true, true, false, "Showing 51-51 of 51 reciters", "Page 2 of 2"},
        {120, 4, 3, 3, true, true, false, "Showing 101-120 of 120 reciters", "Page 3 of 3"},
        {51, 0, 1, 2, true, false, true, "Showing 1-50 of 51 reciters", "Page 1 of 2"},
        {0, 3, 1, 1, false, false, false, "Showing 1-0 of 0 reciters", "Page 1 of 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.matching) + " " + std::to_string(c.stored));
        const LibraryReciterPage page = libraryReciterPage(c.matching, c.stored);
        EXPECT_EQ(page.page, c.page);
        EXPECT_EQ(page.pages, c.pages);
        EXPECT_EQ(page.showsCard(), c.card);
        EXPECT_EQ(page.canGoPrevious(), c.previous);
        EXPECT_EQ(page.canGoNext(), c.next);
        EXPECT_EQ(page.showingLine(), c.showing);
        EXPECT_EQ(page.pageLine(), c.pageLine);
    }
}

TEST(LibraryRules, EmptyTextsQuoteTheSearchAsTyped) {
    // Blank text is treated as no search, but a real search is quoted with its spaces, as " Ab "
    // below shows.
    EXPECT_EQ(noLibraryRecitersMessage(""), "No reciters yet. Add tracks from admin and assign a reciter.");
    EXPECT_EQ(noLibraryRecitersMessage("  "), "No reciters yet. Add tracks from admin and assign a reciter.");
    EXPECT_EQ(noLibraryRecitersMessage(" Ab "), "No reciters found for \" Ab \".");
    EXPECT_EQ(noLibrarySurahsMessage(""), "No surah audio found for this reciter yet.");
    EXPECT_EQ(noLibrarySurahsMessage("Yas"), "No surahs found for \"Yas\".");
}

TEST(LibraryRules, CountryControlLabelsAndSelection) {
    // The three differ in their flags: one to be trimmed, one blank and one missing. The last two
    // must leave no gap before the name. The counts 1, 4 and 0 cover the singular and both kinds
    // of plural.
    const QList<LibraryCountry> countries = {LibraryCountry("Egypt", QString(" EG "), 1),
                                             LibraryCountry("Kuwait", QString("  "), 4),
                                             LibraryCountry("Oman", std::nullopt, 0)};
    EXPECT_EQ(libraryCountryOptionLabel(countries[0]), "EG Egypt (1 reciter)");
    EXPECT_EQ(libraryCountryOptionLabel(countries[1]), "Kuwait (4 reciters)");
    EXPECT_EQ(libraryCountryOptionLabel(countries[2]), "Oman (0 reciters)");
    EXPECT_EQ(libraryCountryIndex(countries, " kuwait"), 1);
    // An unknown country and an empty choice both give -1, so the index alone does not tell them
    // apart.
    EXPECT_EQ(libraryCountryIndex(countries, "Qatar"), -1);
    EXPECT_EQ(libraryCountryIndex(countries, ""), -1);
    EXPECT_EQ(libraryCountryShellText("", countries), "All countries");
    // A known country is shown in the list's spelling; one that is not in the list, as below, is
    // shown as given but trimmed.
    EXPECT_EQ(libraryCountryShellText(" kuwait ", countries), "Country: Kuwait");
    EXPECT_EQ(libraryCountryShellText(" Qatar ", {}), "Country: Qatar");
}

TEST(LibraryRules, TileAndCardTexts) {
    const LibraryReciter one = reciter("A", QString(" Egypt "), "a", 1, "library", QString("EG"));
    // Flag and country are joined by two spaces. The archive reciter below has a blank country,
    // and that part drops out together with its separator.
    EXPECT_EQ(libraryReciterTileMeta(one), "Library audio · EG  Egypt · 1 audio");
    const LibraryReciter archive = reciter("B", QString(" "), "b", 12, "reciter");
    EXPECT_EQ(libraryReciterTileMeta(archive), "Reciter archive · 12 audio");
    // One of one is fully loaded, so no progress chip is added. It appears at 5000 of 7000 and is
    // absent again when the numbers are missing.
    EXPECT_EQ(libraryReciterCardChips(one, 1, 1), QStringList({"EG  Egypt", "1 audio file"}));
    EXPECT_EQ(libraryReciterCardChips(archive, 5000, 7000),
              QStringList({"12 audio files", "Loaded 5000 of 7000"}));
    EXPECT_EQ(libraryReciterCardChips(archive, std::nullopt, std::nullopt), QStringList({"12 audio files"}));
}

// A picture is only fetched from the web; anything else would read a local file or another scheme.
TEST(LibraryRules, AvatarLoadsOnlyAbsoluteWebAddresses) {
    struct Case {
        std::optional<QString> photo;
        QString loaded;
    };
    // The address is trimmed and the scheme compared without case, yet the text comes back as
    // written. "https:/nohost" has an accepted scheme but no host and gives an empty text like the
    // rest.
    const Case cases[] = {
        {std::nullopt, ""},
        {QString("  "), ""},
        {QString(" https://cdn.test/a.jpg "), "https://cdn.test/a.jpg"},
        {QString("HTTP://cdn.test/a.jpg"), "HTTP://cdn.test/a.jpg"},
        {QString("file:///etc/passwd"), ""},
        {QString("/home/user/a.jpg"), ""},
        {QString("qrc:/qt/qml/Vorlan/a.png"), ""},
        {QString("https:/nohost"), ""},
        {QString("ftp://cdn.test/a.jpg"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.photo.value_or("none").toStdString());
        EXPECT_EQ(
            libraryReciterAvatarUrl(reciter("A", std::nullopt, "a", 1, "library", std::nullopt, c.photo)),
            c.loaded);
    }
}

// ---- Surah groups ----

TEST(LibraryRules, GroupsSortByNumberWithZeroFirstAndUnnumberedLast) {
    // Out of order on purpose: the unnumbered tracks stand in the middle, zero comes near the end,
    // and t0 shares its title with t1 but comes last.
    const QList<LibrarySurahGroup> groups = groupLibraryTracksBySurah({
        track("t1", "Beta", 2, QString("Al-Baqarah")),
        track("t2", "alpha", 2, QString("Al-Baqarah")),
        track("t3", "Fatiha", 1, QString(" Al-Fatiha ")),
        track("t4", "x", 36),
        track("t5", "Dua khatm", std::nullopt, QString("Dua")),
        track("t6", "dua two", std::nullopt, QString("DUA")),
        track("t7", "Intro", 0, QString("Intro")),
        track("t0", "Beta", 2, QString("Al-Baqarah")),
    });
    struct Want {
        QString title, badge, subtitle;
    };
    // Zero counts as a number for the order and the badge but gets no "000." prefix. A surah
    // without a name is called by its number, and "Dua" and "DUA" are one group. Surah 2 has three
    // recordings but only two different titles, so its line names two.
    const Want want[] = {
        {"Intro", "00", "1 recitation · Intro"},
        {"001. Al-Fatiha", "01", "1 recitation · Fatiha"},
        {"002. Al-Baqarah", "02", "3 recitations · alpha · Beta"},
        {"036. Surah 36", "36", "1 recitation · x"},
        {"Dua", "Q", "2 recitations · Dua khatm · dua two"},
    };
    // Fatal, because the loop below indexes groups by the length of the wanted list.
    ASSERT_EQ(groups.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i].displayTitle(), want[i].title);
        EXPECT_EQ(groups[i].badge(), want[i].badge);
        EXPECT_EQ(groups[i].subtitle(), want[i].subtitle);
    }
    // Inside a group: title lower-cased, ties by id.
    QStringList ids;
    for (const LibraryTrack &t : groups[2].tracks)
        ids << t.id();
    // "alpha" comes first. The two called "Beta" follow by id, t0 before t1, although t1 was added
    // earlier.
    EXPECT_EQ(ids, QStringList({"t2", "t0", "t1"}));
}

TEST(LibraryRules, SurahLabelFallsBackFromNameToNumberToTitle) {
    // A blank name counts as missing, so the number is used. Next, 0 does not serve as a number
    // and the trimmed title steps in, and a blank title ends in the fixed text.
    EXPECT_EQ(libraryDisplaySurahName(track("a", "T", 5, QString("  "))), "Surah 5");
    EXPECT_EQ(libraryDisplaySurahName(track("a", " Title ", 0)), "Title");
    EXPECT_EQ(libraryDisplaySurahName(track("a", "  ")), "Untitled Surah");
}

TEST(LibraryRules, SummaryKeepsDistinctExactTitlesSortedWithoutCase) {
    // Builds a group straight from titles, with ids 0, 1, 2 and so on, without going through the
    // grouping function.
    const auto summary = [](const QStringList &titles) {
        LibrarySurahGroup group;
        int n = 0;
        for (const QString &title : titles)
            group.tracks << track(QString::number(n++), title, 1);
        return group.recitationSummary();
    };
    EXPECT_EQ(summary({}), "Library audio");
    EXPECT_EQ(summary({" ", ""}), "Library audio");
    EXPECT_EQ(summary({" Only "}), "Only");
    EXPECT_EQ(summary({"b", "A"}), "A · b");
    // Two titles are named and the rest counted: five different ones leave 3.
    EXPECT_EQ(summary({"e", "d", "c", "b", "a"}), "a · b +3 more");
    // The repeated "Same" is dropped, but "same" stays, as duplicates are compared exactly while
    // sorting ignores case.
    EXPECT_EQ(summary({"Same", "same", "Same"}), "Same · same");
    // Titles that look like QString placeholders must come through unchanged. Filling in one
    // argument after another would put the second title into the first one's "%1".
    EXPECT_EQ(summary({"%1", "%2", "z"}), "%1 · %2 +1 more");
}

TEST(LibraryRules, RecordingSearchLooksAtTitleReciterSurahNameAndCountry) {
    const QList<LibraryTrack> all = {
        track("1", "Morning", 1, QString("Al-Fatiha"), "Basit", QString("Egypt")),
        track("2", "Evening", 36, std::nullopt, "Mishary", std::nullopt)};
    struct Case {
        QString search;
        QStringList ids;
    };
    // "Surah 36" and "36" find nothing: the label made up from a number is not searched, nor is
    // the number itself. "2" shows the same for ids, and "ning" is in both titles.
    const Case cases[] = {
        {"", {"1", "2"}}, {"  ", {"1", "2"}}, {"FATIHA", {"1"}}, {"mish", {"2"}},      {"egypt", {"1"}},
        {"Surah 36", {}}, {"36", {}},         {"2", {}},         {"ning", {"1", "2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        QStringList ids;
        for (const LibraryTrack &t : filterLibraryTracks(all, c.search))
            ids << t.id();
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(libraryLoadMoreLabel(12, 7000), "Load more audio (12/7000)");
}

} // namespace
} // namespace vorlan
