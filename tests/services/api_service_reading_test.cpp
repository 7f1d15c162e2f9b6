/*
 * Exercises how ApiService serves Quran readings from the built-in asset, from copies kept on disk
 * by OfflineReadingStore, from the preference cache and from a backend played by a local fake
 * server. The fixture holds two services over the same store and preferences: one reaches the fake
 * server, the other has a dead base, so whatever the second returns was read locally. Several
 * tests load or download through the first and read again through the second. The store and the
 * log sink are process-wide, so the fixture redirects them before each test and resets them
 * afterwards.
 */
#include "app/core/errors.h"
#include "app/core/log.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"

#include "api_test_settings.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::base;
using test::deadBase;
using test::FakeHttpServer;
using test::FakePreferenceStore;
using test::FakeResponse;
using test::fastSettings;
using test::runTask;
using Json = ApiService::Json;
using namespace std::chrono_literals;

const QString kBundledUnavailable =
    QStringLiteral("Bundled Quran reading could not be opened. Please restart the app.");
const QString kNotDownloaded =
    QStringLiteral("This translation must be downloaded before it can be used offline.");
const QString kNotSaved =
    QStringLiteral("This surah could not be saved for offline reading. Please try again.");

// Only the id and the English name depend on the number. The verse count of 3 has to agree with
// the three verses that readingJson writes.
Json surahJson(int number) {
    return {{"id", number},          {"name", "س"}, {"nameEn", "Surah " + std::to_string(number)},
            {"nameTr", "x"},         {"verses", 3}, {"juz", 1},
            {"revelation", "meccan"}};
}

// A whole reading of the surah in the edition, three verses long.
Json readingJson(int surah, const std::string &edition) {
    Json verses = Json::array();
    // The translation carries both edition and verse number, such as "eng-saheeh 2", so a test can
    // tell which verse of which edition it got back.
    for (int verse = 1; verse <= 3; ++verse)
        verses.push_back({{"verseNumber", verse},
                          {"arabicText", "آية " + std::to_string(verse)},
                          {"translationText", edition + " " + std::to_string(verse)}});
    return {{"surah", surahJson(surah)},
            {"edition", {{"slug", edition}, {"language", "English"}, {"author", "A"}, {"direction", "ltr"}}},
            {"verses", verses}};
}

QByteArray text(const Json &json) {
    return QByteArray::fromStdString(json.dump());
}

// Asks the store directly instead of going through ApiService, so it tells what was kept and not
// merely what could be served.
bool storeHas(const QString &edition, int surah) {
    return runTask(OfflineReadingStore::instance().hasReading(edition, surah));
}

class ReadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A directory of its own for each test keeps a reading saved by one test from answering a
        // request in the next.
        OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());
        // The sink captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        setLogSinkForTests([this](const QString &line) { logs.append(line); });
    }
    void TearDown() override {
        setLogSinkForTests({});
        // The store outlives the fixture's temporary directory. TearDown runs before the members
        // are destroyed, so the store lets go of the path first.
        OfflineReadingStore::instance().setSupportDirectoryForTesting({});
        OfflineReadingStore::instance().setAssetPathForTesting({});
    }

    // Stands in for the built-in reading.
    void useAsset(const Json &asset) {
        // ASSERT_TRUE leaves only this helper, not the calling test, and it needs a function that
        // returns void.
        QFile file(dir.file("asset.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text(asset));
        // Closing flushes the buffered bytes, so the store finds a complete file once it is given
        // the path.
        file.close();
        OfflineReadingStore::instance().setAssetPathForTesting(file.fileName());
    }
    // Takes the key without its prefix and gives no value when nothing was cached, which is how
    // the tests prove that an answer was not kept.
    std::optional<QString> cached(const QString &key) const {
        return store->getString("vorlan.cache." + key);
    }
    QString lastTarget() const {
        return server.requests().isEmpty() ? QString() : server.requests().last().target;
    }

    test::TempDir dir;
    // Members are built in the order of declaration, and api needs the address of a server that
    // already exists.
    FakeHttpServer server;
    test::ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> store;
    ApiService api{server.baseUrl().toString(), nullptr, fastSettings()};
    ApiService offline{deadBase(), nullptr, fastSettings()};
    QStringList logs;
};

TEST_F(ReadingTest, SurahsComeFromTheBuiltInReading) {
    // Uses the service that could reach the server, so the empty request list at the end shows
    // that the backend was not consulted.
    const QList<Surah> surahs = runTask(api.getSurahs());
    ASSERT_EQ(surahs.size(), 114);
    for (qsizetype i = 0; i < surahs.size(); ++i)
        EXPECT_EQ(surahs[i].id(), i + 1);
    // The list is ordered by id, so index 35 holds surah 36.
    EXPECT_EQ(surahs[35].nameEn(), "Ya-Sin");

    // A "surahs" value of the wrong kind gives an empty list; it neither throws nor sends the
    // service to the backend.
    useAsset({{"surahs", "none"}});
    EXPECT_TRUE(runTask(api.getSurahs()).isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ReadingTest, TheDefaultEditionIsReadWithoutTheNetwork) {
    const QuranReading whole = runTask(offline.getQuranReading(2));
    EXPECT_EQ(whole.surah().id(), 2);
    EXPECT_EQ(whole.verses().size(), 286);

    // A blank edition counts as the default one, and a positive verse number cuts the surah down
    // to that verse.
    const QuranReading verse = runTask(offline.getQuranReading(2, "  ", 255));
    ASSERT_EQ(verse.verses().size(), 1);
    EXPECT_EQ(verse.verses()[0].verseNumber(), 255);
    // Verse numbers below 1 select the whole surah, so 0 and -4 both give all 286 verses.
    EXPECT_EQ(runTask(offline.getQuranReading(2, "eng-ilsevarhond", 0)).verses().size(), 286);
    EXPECT_EQ(runTask(offline.getQuranReading(2, "eng-ilsevarhond", -4)).verses().size(), 286);
}

TEST_F(ReadingTest, AnotherEditionIsFetchedOnceAndItsWholeSurahKept) {
    server.on("GET", "/api/v1/quran/read/2", FakeResponse::json(200, text(readingJson(2, "eng-saheeh"))));
    // The spaces around the slug must be gone from both the query and the cache key, otherwise the
    // same edition would be kept under two names.
    const QuranReading fetched = runTask(api.getQuranReading(2, " eng-saheeh "));
    EXPECT_EQ(fetched.edition().slug(), "eng-saheeh");
    EXPECT_EQ(fetched.verses().size(), 3);
    EXPECT_EQ(lastTarget(), "/api/v1/quran/read/2?edition=eng-saheeh");
    // The key is made of surah, edition and verse, with "all" in the last place for a whole surah.
    EXPECT_TRUE(cached("quran_read:2:eng-saheeh:all").has_value());
    // The reading is returned without waiting for the copy to reach the disk, so the test polls.
    // It stops here on failure because the next read depends on that copy.
    ASSERT_TRUE(test::waitUntil([] { return storeHas("eng-saheeh", 2); }));

    // Now the store answers, verse requests included.
    const QuranReading verse = runTask(offline.getQuranReading(2, "eng-saheeh", 2));
    ASSERT_EQ(verse.verses().size(), 1);
    EXPECT_EQ(verse.verses()[0].translationText(), "eng-saheeh 2");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ReadingTest, AVerseRequestAsksForTheVerseAndIsNotKeptAsTheSurah) {
    // What the backend answers to a verse request is not fixed; without "selectedVerse" only the
    // request tells that it is not the whole surah.
    Json answer = readingJson(3, "eng-saheeh");
    // Index 1 is verse 2. The answer now holds one verse but has no mark saying that it was cut.
    answer["verses"] = Json::array({answer["verses"][1]});
    server.on("GET", "/api/v1/quran/read/3", FakeResponse::json(200, text(answer)));
    EXPECT_EQ(runTask(api.getQuranReading(3, "eng-saheeh", 2)).verses().size(), 1);
    EXPECT_EQ(lastTarget(), "/api/v1/quran/read/3?edition=eng-saheeh&verse=2");
    EXPECT_TRUE(cached("quran_read:3:eng-saheeh:2").has_value());
    // Saving runs in the background, so a check right after the call could pass too early. The
    // pause gives a wrongly started save time to show.
    test::spinFor(50ms);
    EXPECT_FALSE(storeHas("eng-saheeh", 3));

    // Verse 0 is the whole surah.
    server.on("GET", "/api/v1/quran/read/3", FakeResponse::json(200, text(readingJson(3, "eng-saheeh"))));
    // Verse 0 drops the verse parameter from the request and files the answer under "all" instead
    // of under "0".
    runTask(api.getQuranReading(3, "eng-saheeh", 0));
    EXPECT_EQ(lastTarget(), "/api/v1/quran/read/3?edition=eng-saheeh");
    EXPECT_TRUE(cached("quran_read:3:eng-saheeh:all").has_value());
}

TEST_F(ReadingTest, AnAnswerThatIsNoReadingIsNeitherCachedNorKept) {
    server.on("GET", "/api/v1/quran/read/4", FakeResponse::json(200, R"({"verses":[]})"));
    EXPECT_THROW(runTask(api.getQuranReading(4, "eng-saheeh")), FormatError);
    EXPECT_FALSE(cached("quran_read:4:eng-saheeh:all").has_value());
    EXPECT_FALSE(storeHas("eng-saheeh", 4));

    // The store refuses a reading of another surah; the reading is still shown.
    server.on("GET", "/api/v1/quran/read/4", FakeResponse::json(200, text(readingJson(5, "eng-saheeh"))));
    EXPECT_EQ(runTask(api.getQuranReading(4, "eng-saheeh")).surah().id(), 5);
    // The refusal reaches only the log, possibly after the reading was returned, hence the wait.
    // The assertion also guards the access to logs[0].
    ASSERT_TRUE(test::waitUntil([&] { return !logs.isEmpty(); }));
    EXPECT_TRUE(logs[0].startsWith("[reading] could not save surah 4 of eng-saheeh: "))
        << logs[0].toStdString();
    EXPECT_FALSE(storeHas("eng-saheeh", 4));
}

TEST_F(ReadingTest, OfflineTheCopyServesElseTheSentenceOfTheEdition) {
    // The built-in reading here lacks surah 2.
    useAsset({{"surahs", {{"1", readingJson(1, "eng-ilsevarhond")}}}});
    EXPECT_EQ(runTask(offline.getQuranReading(1)).surah().id(), 1);

    // An empty edition and the default slug both mean the built-in reading, which cannot be
    // downloaded, so they get the restart sentence. Another edition gets the advice to download
    // it.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", kBundledUnavailable}, {"eng-ilsevarhond", kBundledUnavailable}, {"eng-saheeh", kNotDownloaded}};
    for (const auto &[edition, sentence] : cases) {
        try {
            runTask(offline.getQuranReading(2, edition));
            ADD_FAILURE() << "no failure for " << edition.toStdString();
        } catch (const ApiException &e) {
            EXPECT_EQ(e.statusCode(), 503);
            EXPECT_EQ(e.message(), sentence);
        }
    }

    // Seeds the preference cache directly, while the store still has no copy. The same request
    // failed in the loop above, so its success now can only come from the cache; seeding earlier
    // would spoil that case.
    store->values["vorlan.cache.quran_read:2:eng-saheeh:all"] =
        QString::fromUtf8(text(readingJson(2, "eng-saheeh")));
    EXPECT_EQ(runTask(offline.getQuranReading(2, "eng-saheeh")).verses().size(), 3);

    // Other failures are passed on.
    server.on("GET", "/api/v1/quran/read/2", FakeResponse::json(404, "{}"));
    try {
        // No copy of this edition exists, yet the 404 must come through as it is and not turn into
        // the advice to download.
        runTask(api.getQuranReading(2, "eng-other"));
        ADD_FAILURE() << "no failure";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.statusCode(), 404);
    }
}

TEST_F(ReadingTest, DownloadingSavesTheWholeSurah) {
    // The edition is checked before any request is made, so this succeeds even with a dead base. A
    // blank edition is again the default one.
    EXPECT_EQ(runTask(offline.downloadQuranReading("  ", 9)),
              "This translation is already bundled for offline reading.");
    EXPECT_EQ(runTask(offline.downloadQuranReading("eng-ilsevarhond", 9)),
              "This translation is already bundled for offline reading.");

    server.on("GET", "/api/v1/quran/read/9", FakeResponse::json(200, text(readingJson(9, "eng-saheeh"))));
    EXPECT_EQ(runTask(api.downloadQuranReading(" eng-saheeh ", 9)), "Saved this surah for offline reading.");
    EXPECT_EQ(lastTarget(), "/api/v1/quran/read/9?edition=eng-saheeh");
    // No polling is needed here: unlike getQuranReading, a download finishes only after the
    // reading has been saved.
    EXPECT_TRUE(storeHas("eng-saheeh", 9));
    EXPECT_FALSE(cached("quran_read:9:eng-saheeh:all").has_value())
        << "a download does not go through the cache";
    EXPECT_EQ(runTask(offline.getQuranReading(9, "eng-saheeh")).verses().size(), 3);

    // The path asks for surah 10 and the answer holds surah 11. Where a plain read would only log
    // the refused copy, a download has to fail.
    server.on("GET", "/api/v1/quran/read/10", FakeResponse::json(200, text(readingJson(11, "eng-saheeh"))));
    try {
        runTask(api.downloadQuranReading("eng-saheeh", 10));
        ADD_FAILURE() << "a reading of another surah was saved";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.message(), kNotSaved);
    }
    EXPECT_FALSE(storeHas("eng-saheeh", 10));
    server.on("GET", "/api/v1/quran/read/10", FakeResponse::json(500, "{}"));
    EXPECT_THROW(runTask(api.downloadQuranReading("eng-saheeh", 10)), ApiException);
    // One request for surah 9 and two for surah 10.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(ReadingTest, ADownloadThatCannotBeSavedSaysSoAndKeepsTheSavedCopy) {
    Json cut = readingJson(9, "eng-saheeh");
    // All three verses are still there; the "selectedVerse" key alone marks the reading as cut and
    // must be enough to refuse it.
    cut["selectedVerse"] = 2;
    Json noVerses = readingJson(9, "eng-saheeh");
    noVerses["verses"] = Json::array();
    // The brackets are balanced, so only the depth is unusual. It has to end as an ordinary failed
    // download and not exhaust the stack.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const struct {
        const char *what;
        FakeResponse answer;
    } cases[] = {
        {"another surah", FakeResponse::json(200, text(readingJson(8, "eng-saheeh")))},
        {"cut to a verse", FakeResponse::json(200, text(cut))},
        {"without verses", FakeResponse::json(200, text(noVerses))},
        {"no reading", FakeResponse::json(200, R"({"verses":[]})")},
        {"a list", FakeResponse::json(200, "[]")},
        {"not JSON", FakeResponse::json(200, "<html>")},
        {"nested a hundred thousand levels", FakeResponse::json(200, R"({"surah":)" + deep + "}")},
    };
    // A good copy is saved first, so that each bad answer below has something it could destroy.
    server.on("GET", "/api/v1/quran/read/9", FakeResponse::json(200, text(readingJson(9, "eng-saheeh"))));
    runTask(api.downloadQuranReading("eng-saheeh", 9));
    // Reads the file by its path, which pins the name made of edition and surah. A file that
    // cannot be opened gives an empty array, caught by the assertion below.
    const QByteArray saved = [&] {
        QFile file(dir.file("vorlan_cache/readings/eng-saheeh_9.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(saved.isEmpty());
    for (const auto &c : cases) {
        server.on("GET", "/api/v1/quran/read/9", c.answer);
        try {
            runTask(api.downloadQuranReading("eng-saheeh", 9));
            ADD_FAILURE() << c.what << " was saved";
        } catch (const ApiException &e) {
            EXPECT_EQ(e.message(), kNotSaved) << c.what;
            // current_exception is only set inside the handler. The check shows that the sentence
            // survives the conversion to user text.
            EXPECT_EQ(userMessageForError(std::current_exception()), kNotSaved) << c.what;
        }
        // Read through the dead base, so the three verses come from the earlier copy, which the
        // refused download left in place.
        EXPECT_EQ(runTask(offline.getQuranReading(9, "eng-saheeh")).verses().size(), 3) << c.what;
    }

    // A good reading that cannot be written is not saved either.
    QFile blocker(dir.file("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file now stands where the store expects a directory, so nothing can be created
    // beneath it.
    OfflineReadingStore::instance().setSupportDirectoryForTesting(blocker.fileName());
    server.on("GET", "/api/v1/quran/read/9", FakeResponse::json(200, text(readingJson(9, "eng-saheeh"))));
    try {
        runTask(api.downloadQuranReading("eng-saheeh", 9));
        ADD_FAILURE() << "saved without a directory";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.message(), kNotSaved);
    }
    OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());

    // The request's own failures keep their sentences.
    server.on("GET", "/api/v1/quran/read/9", FakeResponse::json(404, "{}"));
    try {
        runTask(api.downloadQuranReading("eng-saheeh", 9));
        ADD_FAILURE() << "no failure";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.statusCode(), 404);
        // A failed request must stay distinguishable from a failed save, both for an error status
        // and, below, for a backend that cannot be reached.
        EXPECT_NE(e.message(), kNotSaved);
    }
    try {
        runTask(offline.downloadQuranReading("eng-saheeh", 9));
        ADD_FAILURE() << "no failure";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.statusCode(), 503);
        EXPECT_NE(e.message(), kNotSaved);
    }
}

TEST_F(ReadingTest, PreloadingNeverFailsAndLogsWhatWentWrong) {
    runTask(offline.preloadQuranReading(2));
    runTask(offline.preloadRandomSurahs());
    EXPECT_TRUE(logs.isEmpty());

    // Without a built-in reading every surah goes to the backend, which hangs here.
    useAsset({{"surahs", Json::object()}});
    server.setFallback([](const test::FakeRequest &) { return FakeResponse::hang(); });
    // Records how many requests the server had seen when each line was logged. Preloading one
    // surah after the other would give 1 and then 2; {2, 2} means both were sent before either
    // failed.
    QList<int> requestsAtEachLog;
    setLogSinkForTests([&](const QString &line) {
        logs.append(line);
        requestsAtEachLog.append(int(server.requests().size()));
    });
    // The server never replies, so this service needs settings under which a request times out.
    ApiService bounded{base(server), nullptr, test::timingOutSettings()};
    runTask(bounded.preloadRandomSurahs());
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(requestsAtEachLog, QList<int>({2, 2})) << "both readings are asked for at once";
    for (const test::FakeRequest &request : server.requests()) {
        // toInt gives 0 for a segment that is not a number, which the lower bound then rejects.
        const int number = request.path.section('/', -1).toInt();
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 114);
        EXPECT_EQ(request.query.queryItemValue("edition"), "eng-ilsevarhond");
        EXPECT_FALSE(request.query.hasQueryItem("verse"));
    }
    for (const QString &line : logs) {
        EXPECT_TRUE(line.startsWith("[preload] failed to preload surah ")) << line.toStdString();
        // The time-out itself is not what gets logged: for the default edition the sentence about
        // the built-in reading replaces it.
        EXPECT_TRUE(line.endsWith(": " + kBundledUnavailable)) << line.toStdString();
    }
}

} // namespace
} // namespace vorlan
