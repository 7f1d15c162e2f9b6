/*
 * Checks tafsir reading against a fake server: text and key rules first, then the merged source
 * list, single verses, warming of neighbours and the daily snippet. Most fixture tests set their
 * routes, run a service task to its end and compare what it returned, what was requested and what
 * was kept. The two kinds of source take different paths: ummah: sources are read verse by verse,
 * while qel: sources are read by whole surah with a verse file as second choice. Cache checks come
 * after settle().
 */
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"

#include "api_test_settings.h"
#include "ummah_rig.h"

#include <QDir>
#include <QFile>

namespace vorlan {
namespace {

using namespace test;

// Keeps the order of the sources, so comparing the result checks the place of each id as well as
// its presence.
QStringList idsOf(const QList<UmmahTafsirSource> &sources) {
    QStringList ids;
    for (const UmmahTafsirSource &source : sources)
        ids << source.id;
    return ids;
}

// The doubled braces matter: nlohmann makes an object from a list of pairs that begin with a
// string, so this gives data.tafasir holding the entries.
Json ummahList(const Json &entries) {
    return {{"data", {{"tafasir", entries}}}};
}

// The text is copied into the JSON at once, so a caller may pass the bytes of a temporary such as
// text.toUtf8().
Json ummahVerse(const char *verseKey, const char *text) {
    return {{"data", {{"verse_key", verseKey}, {"tafsir", {{"text", text}}}}}};
}

const QString kEditions = "/cdn/gh/qel4t/tafsir_api@main/tafsir/editions.json";

// ---- Text rules ----

TEST(TafsirText, LanguagesAreNormalisedByTheirTable) {
    // Codes and names match without regard to case or outer spaces. A name outside the table is
    // trimmed but keeps its own letters, and a blank or absent one becomes english.
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {"ar", "arabic"},  {" Arabic ", "arabic"},    {"EN", "english"},      {"english", "english"},
        {"nl", "dutch"},   {"bn", "bengali"},         {"Bengali", "bengali"}, {"ur", "urdu"},
        {"urdu", "urdu"},  {"hi", "hindi"},           {"hindi", "hindi"},     {" Türkçe ", "Türkçe"},
        {"  ", "english"}, {std::nullopt, "english"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(ummah::normalizeTafsirLanguage(input), expected) << input.value_or("<none>").toStdString();
}

TEST(TafsirText, ClipCutsLongTextsAndCompactingJoinsWhiteSpace) {
    const QString words = QString("word ").repeated(60); // 300 characters
    // The 280th character of the words is a space, as each word takes five. It is dropped before
    // the dots, so 279 characters remain in front of them.
    const QString clipped = ummah::clip(words, 280);
    EXPECT_EQ(clipped, words.left(279) + "...");
    // A text of exactly the limit is not clipped: it gets no dots and keeps even its closing
    // space.
    EXPECT_EQ(ummah::clip(words.left(280), 280), words.left(280));
    // No-break spaces count as white space too, so a pair of them shrinks to one plain space.
    EXPECT_EQ(ummah::compactText("  a\n\t b\u00a0\u00a0c  "), "a b c");
}

TEST(TafsirText, KeysWithoutAPrefixGetTheOneTheirShapeSays) {
    // A bare key is trimmed first. The hyphenated en-tafsir-x goes to qel: and ibn_vessor to
    // ummah:, but a prefix already present wins, as ummah:a-b shows despite its hyphen.
    const std::vector<std::pair<QString, QString>> cases = {
        {" ibn_vessor ", "ummah:ibn_vessor"},
        {"en-tafsir-x", "qel:en-tafsir-x"},
        {"ummah:a-b", "ummah:a-b"},
        {"qel:slug", "qel:slug"},
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(ummah::normalizeTafsirSourceKey(key), expected);
}

TEST(TafsirText, TheDailyVerseFollowsTheUtcDayOfTheYear) {
    // Days count from zero, so 3 January has index 2, even one minute before midnight. The list of
    // verses wraps around: 7 January, index 6, gives 1:1 again.
    const std::vector<std::pair<QDateTime, QString>> cases = {
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()), "1:1"},
        {QDateTime(QDate(2026, 1, 3), QTime(23, 59), QTimeZone::utc()), "2:255"},
        {QDateTime(QDate(2026, 1, 7), QTime(12, 0), QTimeZone::utc()), "1:1"},
        // Still 31 December, day 364, in UTC.
        {QDateTime(QDate(2027, 1, 1), QTime(0, 30), QTimeZone("Europe/Berlin")), "67:1"},
    };
    for (const auto &[now, verse] : cases) {
        const ummah::TafsirVerseRef ref = ummah::dailyVerse(ummah::dayIndex(now));
        EXPECT_EQ(QString("%1:%2").arg(ref.surah).arg(ref.ayah), verse)
            << now.toString(Qt::ISODate).toStdString();
    }
}

// ---- The source list ----

class TafsirTest : public UmmahRig {
protected:
    TafsirTest() {
        // The verse comes from the built-in reading; nothing may reach a backend.
        settings.makeApiService = test::noBackendApi;
        // The store is a single instance for the whole process, so this directory stays set after
        // the fixture is gone unless the destructor takes it back.
        OfflineReadingStore::instance().setSupportDirectoryForTesting(support.path());
    }
    // Runs before the base class is destroyed and also after a failed assertion, so a later test
    // does not inherit this fixture's directory.
    ~TafsirTest() override { OfflineReadingStore::instance().setSupportDirectoryForTesting({}); }

    // Needed even by tests that read one verse, because a source is looked up in these lists
    // before its text is fetched. It has to be called again after server.reset().
    void sourcesAre(const Json &ummah, const Json &editions) {
        server.on("GET", "/ummah/api/tafsir", jsonAnswer(ummah));
        server.on("GET", kEditions, jsonAnswer(editions));
    }
    // The key becomes the file name with its colons. A slash in a slug must already be
    // percent-encoded by the caller, as in tafsir:qel:x%2F..%2Fy:1, or the path would point below
    // another directory.
    QString tafsirFile(const QString &key) const {
        return QDir(support.path()).filePath("vorlan_cache/tafsir/" + key + ".json");
    }
};

// The ids are expected in order: UmmahAPI sources come before those of the dataset.
struct SourcesCase {
    const char *name;
    FakeResponse ummah;
    FakeResponse editions;
    QStringList ids;
};

TEST_F(TafsirTest, TheSourceListMergesBothListsOrFallsBackToTheBuiltIns) {
    const FakeResponse down = FakeResponse::closeBeforeReply();
    // Four entries give two ids: the number is skipped, the nameless b is kept and the second a
    // shares the place of the first.
    const Json ummah =
        ummahList({{{"key", "a"}, {"name", "A"}}, {{"key", "b"}}, 7, {{"key", "a"}, {"name", "A2"}}});
    // The slug is trimmed before it goes into the id, and the string entry is passed over.
    const Json editions = {{{"slug", " s-1 "}, {"id", "12"}}, {{"slug", "s-2"}}, "skip"};
    // One failed or misshapen list does not spoil the other; the built-ins step in when neither
    // yields a source. An empty key, "." and ".." do not count as usable, nor does an entry
    // without a key.
    const std::vector<SourcesCase> cases = {
        {"both", jsonAnswer(ummah), jsonAnswer(editions), {"ummah:a", "ummah:b", "qel:s-1", "qel:s-2"}},
        {"only the dataset", down, jsonAnswer(editions), {"qel:s-1", "qel:s-2"}},
        {"only UmmahAPI", jsonAnswer(ummah), FakeResponse::json(200, "{}"), {"ummah:a", "ummah:b"}},
        {"neither", down, down, idsOf(UmmahTafsirSource::builtinSources())},
        {"nothing usable", jsonAnswer(ummahList({{{"key", ".."}}, {{"key", ""}}, {{"name", "keyless"}}})),
         jsonAnswer(Json{{{"slug", " . "}}}), idsOf(UmmahTafsirSource::builtinSources())},
    };
    for (const SourcesCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A list kept by an earlier case would otherwise answer for a service that is down in this
        // one.
        store->values.clear();
        server.reset();
        server.on("GET", "/ummah/api/tafsir", c.ummah);
        server.on("GET", kEditions, c.editions);
        EXPECT_EQ(idsOf(runTask(service(settings).getAvailableTafsirSources())), c.ids);
    }
    // Pins the built-in ids and their order, since the cases above compare with whatever
    // builtinSources() returns.
    EXPECT_EQ(idsOf(UmmahTafsirSource::builtinSources()),
              (QStringList{"ummah:ibn_vessor", "ummah:maarif", "ummah:muyassar", "ummah:ibn_vessor_ar",
                           "qel:ar-tafsir-muyassar", "qel:en-tafsir-maarif-ul-quran",
                           "qel:bn-tafsir-ahsanul-bayaan", "qel:ur-tafsir-bayan-ul-quran"}));
}

TEST_F(TafsirTest, AListedSourceIsReadAsItsServiceGivesIt) {
    sourcesAre(
        ummahList({{{"key", "a"}, {"name", " A "}, {"language", "ar"}, {"author", " X "}}, {{"key", "a"}}}),
        Json{{{"slug", " s-1 "}, {"name", "S"}, {"language_name", "urdu"}, {"author_name", "Y"}, {"id", 12}},
             {{"slug", "s-2"}, {"id", "x"}}});
    const QList<UmmahTafsirSource> sources = runTask(service(settings).getAvailableTafsirSources());
    ASSERT_EQ(sources.size(), 3);
    // A repeated id keeps the first place and takes the later source.
    EXPECT_EQ(sources[0].name, "Tafsir");
    // The second entry for a has neither name nor language. It replaces the first as a whole, so
    // the defaults show here and not " A " or arabic.
    EXPECT_EQ(sources[0].language, "english");
    // The slug lost its outer spaces in both the id and the key, and the numeric id 12 was taken
    // over.
    EXPECT_EQ(sources[1], (UmmahTafsirSource{"qel:s-1", "S", "urdu", "Y", "qel4t", "s-1", 12}));
    // An id of "x" is no number, which leaves the field empty without costing the source its
    // place.
    EXPECT_FALSE(sources[2].numericId);
    EXPECT_FALSE(sources[1].isArabic());

    UmmahTafsirSource first =
        UmmahTafsirSource::fromUmmahApiJson({{"key", "a"}, {"name", " A "}, {"language", "ar"}});
    // Reading a single entry does not trim its name.
    EXPECT_EQ(first.name, " A ");
    EXPECT_TRUE(first.isArabic());
    // An entry without a key is still read; it is the merging of the lists that leaves it out.
    EXPECT_FALSE(UmmahTafsirSource::fromUmmahApiJson(Json::object()).key);
}

TEST_F(TafsirTest, OfflineBothListsComeFromTheirEntries) {
    sourcesAre(ummahList({{{"key", "a"}}}), Json{{{"slug", "s-1"}}});
    runTask(service(settings).getAvailableTafsirSources());
    settle();
    // The dataset answers with a bare array, which is kept inside an object under items.
    EXPECT_EQ(cacheEntry("tafsir:qel:editions"), (Json{{"items", Json{{{"slug", "s-1"}}}}}));
    server.reset();
    // Every request now fails, so the ids below can come only from the entries kept by the first
    // run.
    server.setFallback([](const FakeRequest &) { return FakeResponse::json(502, "oops"); });
    EXPECT_EQ(idsOf(runTask(service(settings).getAvailableTafsirSources())),
              (QStringList{"ummah:a", "qel:s-1"}));
}

// ---- One verse ----

TEST_F(TafsirTest, AnUmmahVerseComesWithTheBuiltInReadingsVerse) {
    sourcesAre(ummahList({{{"key", "ibn_vessor"}, {"name", "Ibn Vessor"}}}), Json::array());
    // After compacting, the text has 307 characters: "Praise " and 300 letters. That is past the
    // excerpt's limit of 280, so full text and excerpt must differ.
    const QString text = QString("  Praise   ") + QString("x").repeated(300);
    server.on("GET", "/ummah/api/tafsir/ibn_vessor/surah/2/ayah/255",
              jsonAnswer(ummahVerse("2:255", text.toUtf8())));
    const UmmahTafsirDetail detail = runTask(service(settings).getTafsirDetail(2, 255, " ibn_vessor "));

    EXPECT_EQ(detail.verseKey, "2:255");
    EXPECT_EQ(detail.source.id, "ummah:ibn_vessor");
    EXPECT_EQ(detail.surah.id(), 2);
    EXPECT_EQ(detail.ayah, 255);
    EXPECT_FALSE(detail.arabicText.isEmpty());
    EXPECT_FALSE(detail.translation.isEmpty());
    EXPECT_FALSE(detail.editionLabel.isEmpty());
    EXPECT_EQ(detail.fullText, "Praise " + QString("x").repeated(300));
    EXPECT_EQ(detail.excerpt, detail.fullText.left(280) + "...");
    settle();
    // The entry is named by source id and verse, so two sources do not share a text for the same
    // verse.
    EXPECT_TRUE(cacheEntry("tafsir:ummah:ibn_vessor:2:255"));
}

TEST_F(TafsirTest, AnUnknownSourceIsA404) {
    // The list names only a, so the lookup of the source fails and its own message is reported.
    sourcesAre(ummahList({{{"key", "a"}}}), Json::array());
    EXPECT_EQ(apiFailure(failureOf(service(settings).getTafsirDetail(1, 1, "nope"))),
              std::make_pair(404, QStringLiteral("The selected tafsir source is not available.")));
}

TEST_F(TafsirTest, ADatasetVerseComesFromItsSurahFileKeptAsAFileElseFromItsVerseFile) {
    sourcesAre(Json::object(), Json{{{"slug", "en-x"}, {"name", "X"}}});
    const QString base = "/cdn/gh/qel4t/tafsir_api@main/tafsir/en-x/";
    // The surah file holds verses 1 and 2, the latter numbered by a string, and an entry to skip.
    // Verse 3 is absent, which forces the step to the verse file.
    server.on("GET", base + "1.json",
              jsonAnswer(
                  {{"ayahs", {{{"ayah", 1}, {"text", " one "}}, "skip", {{"ayah", "2"}, {"text", "two"}}}}}));
    server.on("GET", base + "1/3.json", jsonAnswer({{"text", "three\n words"}}));

    UmmahApiService api = service(settings);
    EXPECT_EQ(runTask(api.getTafsirDetail(1, 2, "en-x")).fullText, "two");
    // A verse found in the surah file costs no request for its verse file.
    EXPECT_EQ(server.count(base + "1/2.json"), 0);
    const UmmahTafsirDetail third = runTask(api.getTafsirDetail(1, 3, "qel:en-x"));
    EXPECT_EQ(third.fullText, "three words");
    EXPECT_EQ(third.verseKey, "1:3");
    settle();

    // The surah file is a file of its own, off the preference store; the verse file is an entry.
    EXPECT_FALSE(cacheEntry("tafsir:qel:en-x:1"));
    EXPECT_TRUE(QFile::exists(tafsirFile("tafsir:qel:en-x:1")));
    EXPECT_TRUE(cacheEntry("tafsir:qel:en-x:1:3"));

    // Offline, both answer from what was kept.
    server.reset();
    // The reset also dropped the lists, and without them the source could not be found.
    sourcesAre(Json::object(), Json{{{"slug", "en-x"}}});
    // One request runs into its time limit and the other loses its connection; both kinds of
    // failure must lead to the kept copy.
    server.on("GET", base + "1.json", FakeResponse::hang());
    server.on("GET", base + "1/3.json", FakeResponse::closeBeforeReply());
    EXPECT_EQ(runTask(api.getTafsirDetail(1, 1, "en-x")).fullText, "one");
    EXPECT_EQ(runTask(api.getTafsirDetail(1, 3, "en-x")).fullText, "three words");

    // Only a plain file is read: a link in its place is none.
    const QString path = tafsirFile("tafsir:qel:en-x:1");
    const QString elsewhere = support.file("elsewhere.json");
    ASSERT_TRUE(QFile::rename(path, elsewhere));
    // The link leads to the same readable JSON, so a reader that followed it would succeed. With
    // the link refused and the request still hanging, the call ends as a timeout, 408. It also
    // shows that this service object does not answer from memory.
    ASSERT_TRUE(QFile::link(elsewhere, path));
    EXPECT_EQ(apiFailure(failureOf(api.getTafsirDetail(1, 1, "en-x"))).first, 408);
}

TEST_F(TafsirTest, OutsideKeysStayOnePathSegment) {
    sourcesAre(ummahList({{{"key", "a b/c?"}}}), Json{{{"slug", "x/../y"}}});
    // An empty object is enough for both reads to finish; what counts here is which paths they
    // asked for.
    server.setFallback([](const FakeRequest &) { return jsonAnswer(Json::object()); });
    UmmahApiService api = service(settings);
    runTask(api.getTafsirDetail(1, 1, "ummah:a b/c?"));
    runTask(api.getTafsirDetail(1, 1, "qel:x/../y"));
    settle();
    QStringList targets;
    for (const FakeRequest &r : server.requests())
        targets << r.target;
    EXPECT_TRUE(targets.contains("/ummah/api/tafsir/a%20b%2Fc%3F/surah/1/ayah/1"))
        << targets.join(" ").toStdString();
    EXPECT_TRUE(targets.contains("/cdn/gh/qel4t/tafsir_api@main/tafsir/x%2F..%2Fy/1.json"))
        << targets.join(" ").toStdString();
    // The file name uses the same encoding as the request, so the slashes and dots of the slug
    // cannot lead out of the tafsir directory.
    EXPECT_TRUE(QFile::exists(tafsirFile("tafsir:qel:x%2F..%2Fy:1")));
}

// ---- Warming ----

TEST_F(TafsirTest, WarmingPrimesTheVerseAndItsNeighbours) {
    struct Case {
        const char *name;
        int surah, ayah;
        std::optional<int> previous, next;
        QStringList primed;
    };
    // The previous surah is primed only from a first verse, which has no verse before it: 2/1
    // primes 1/1, while 2/5 primes 2/4. The next surah is primed from its first verse, and a next
    // of 0 means there is none.
    const std::vector<Case> cases = {
        {"first verse with both neighbours", 2, 1, 1, 3, {"2/1", "1/1", "2/2", "3/1"}},
        {"first verse of the first surah", 1, 1, std::nullopt, 2, {"1/1", "1/2", "2/1"}},
        {"a verse inside", 2, 5, 1, 3, {"2/5", "2/4", "2/6", "3/1"}},
        {"no surahs beyond", 114, 6, 113, 0, {"114/6", "114/5", "114/7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        sourcesAre(ummahList({{{"key", "k"}}}), Json::array());
        // Requests for verse 6 fail, once as a neighbour and once as the verse itself. Warming
        // must still ask for the rest and end without an error.
        server.setFallback([](const FakeRequest &r) {
            return r.path.endsWith("/ayah/6") ? FakeResponse::json(503, "{}")
                                              : jsonAnswer(ummahVerse("", "t"));
        });
        runTask(service(settings).preloadTafsirContext(c.surah, c.ayah, "k", c.previous, c.next));
        QStringList primed;
        for (const FakeRequest &r : server.requests()) {
            // Leaves out the requests for the source list and shortens
            // /ummah/api/tafsir/k/surah/2/ayah/1 to 2/1.
            if (r.path.startsWith("/ummah/api/tafsir/k/"))
                primed << r.path.mid(QString("/ummah/api/tafsir/k/surah/").size()).replace("/ayah/", "/");
        }
        // Both sides are sorted because the order of the requests is not part of what is promised.
        primed.sort();
        QStringList expected = c.primed;
        expected.sort();
        EXPECT_EQ(primed, expected);
        // Each prime resolves the sources anew.
        EXPECT_EQ(server.count("/ummah/api/tafsir"), c.primed.size());
    }
}

TEST_F(TafsirTest, WarmingADatasetSourceKeepsItsSurahFile) {
    sourcesAre(Json::object(), Json{{{"slug", "en-x"}}});
    server.on("GET", "/cdn/gh/qel4t/tafsir_api@main/tafsir/en-x/5.json",
              jsonAnswer({{"ayahs", Json::array()}}));
    runTask(service(settings).preloadTafsirContext(5, 3, "en-x"));
    settle();
    // Verse 3 and its neighbours 2 and 4 each ask for the surah file, and the file is kept even
    // though its verse list is empty.
    EXPECT_EQ(server.count("/cdn/gh/qel4t/tafsir_api@main/tafsir/en-x/5.json"), 3);
    EXPECT_TRUE(QFile::exists(tafsirFile("tafsir:qel:en-x:5")));
}

// ---- The daily reflection ----

TEST_F(TafsirTest, TheReflectionAsksIbnVessorForTheDaysVerseAndCutsItTo220) {
    // The clock picks the verse, so it is set before the service is asked: 3 January has index 2,
    // which is 2:255.
    clock.setCurrentTime(QDateTime(QDate(2026, 1, 3), QTime(10, 0), QTimeZone::utc()));
    const QString text = QString("y").repeated(230);
    // No source lists are served, as the snippet goes straight to this path. The answer has no
    // verse_key, so the key in the snippet must come from the day's verse.
    server.on("GET", "/ummah/api/tafsir/ibn_vessor/surah/2/ayah/255",
              jsonAnswer({{"data", {{"tafsir", {{"text", text.toStdString()}}}}}}));
    const UmmahTafsirSnippet snippet = runTask(service(settings).getDailyTafsirSnippet());
    EXPECT_EQ(snippet.verseKey, "2:255");
    EXPECT_EQ(snippet.text, text.left(220) + "...");
    settle();
    // This entry carries no source id and is therefore separate from the one getTafsirDetail keeps
    // for the same verse.
    EXPECT_TRUE(cacheEntry("tafsir:2:255"));
}

} // namespace
} // namespace vorlan
