/*
 * Checks how the spotlight's data is put together from a reading, ayah timings and verse weights,
 * and how results are kept per key. Scripted sources record each request and can fail on demand,
 * which shows both the result and the order of requests: reading first, then live timings, then
 * cached ones. The family tests cover one load per key, for failures too. The last test runs the
 * live sources against a local server and has to let the first answer reach the cache before the
 * server starts refusing.
 */
#include "app/core/errors.h"
#include "app/providers/player_spotlight_provider.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace vorlan {
namespace {

using nlohmann::ordered_json;
using namespace std::chrono_literals;

const QString kBismillah = QStringLiteral(u"بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ");

// Verse 1 opens with the Bismillah followed by three letters, so its weight depends on whether the
// opening is stripped. Verse 2 has 40 plain characters, above the floor of 32, and weighs 40 in
// either mode.
QuranReading reading(qint64 surah) {
    ordered_json verses = ordered_json::array();
    verses.push_back({{"verseNumber", 1},
                      {"arabicText", (kBismillah + QStringLiteral(u" الم")).toStdString()},
                      {"translationText", ""}});
    verses.push_back({{"verseNumber", 2}, {"arabicText", std::string(40, 'a')}, {"translationText", ""}});
    return QuranReading::fromJson({{"surah",
                                    {{"id", surah},
                                     {"name", ""},
                                     {"nameEn", "S"},
                                     {"verses", 2},
                                     {"juz", 1},
                                     {"revelation", "meccan"}}},
                                   {"verses", verses}});
}

// The end of verse 2 serves as a mark of origin: the scripted live source gives 9000, while the
// tests give the cached copy 5000.
ChapterAyahTimings timings(qint64 lastTo) {
    return ChapterAyahTimings::fromJson({{"compatible", true},
                                         {"verses",
                                          {{{"verseNumber", 1}, {"fromMs", 0}, {"toMs", 1000}},
                                           {{"verseNumber", 2}, {"fromMs", 1000}, {"toMs", lastTo}}}}});
}

// Sources whose answers and failures a test scripts; each call is counted.
struct ScriptedSources {
    // A null exception pointer means success, so a new ScriptedSources answers normally until a
    // test sets a failure.
    std::exception_ptr readingFailure;
    std::exception_ptr liveFailure;
    std::exception_ptr cachedFailure;
    std::optional<ChapterAyahTimings> cached;
    QStringList calls;

    // The returned functions keep a plain pointer to this object, so it has to outlive them and
    // the loads they start.
    SpotlightSources sources() {
        ScriptedSources *self = this;
        return {[self](qint64 surah) { return readingOf(self, surah); },
                [self](QString reciter, qint64 surah) { return liveOf(self, reciter, surah); },
                [self](QString reciter, qint64 surah) { return cachedOf(self, reciter, surah); }};
    }

private:
    // A static coroutine that takes its values as parameters, because those are copied into the
    // coroutine's frame. A coroutine lambda would leave its captures in the lambda object, which
    // may be gone when the coroutine resumes.
    static QCoro::Task<QuranReading> readingOf(ScriptedSources *self, qint64 surah) {
        self->calls << QStringLiteral("reading %1").arg(surah);
        if (self->readingFailure)
            std::rethrow_exception(self->readingFailure);
        co_return reading(surah);
    }
    static QCoro::Task<ChapterAyahTimings> liveOf(ScriptedSources *self, QString reciter, qint64 surah) {
        // Recorded before the failure is thrown, so a failed attempt appears in the list as well.
        self->calls << QStringLiteral("live %1:%2").arg(reciter).arg(surah);
        if (self->liveFailure)
            std::rethrow_exception(self->liveFailure);
        co_return timings(9000);
    }
    static QCoro::Task<std::optional<ChapterAyahTimings>> cachedOf(ScriptedSources *self, QString reciter,
                                                                   qint64 surah) {
        self->calls << QStringLiteral("cached %1:%2").arg(reciter).arg(surah);
        // Separate from an empty cached value: nothing stored is a normal answer, while a failing
        // read is an error the load passes on.
        if (self->cachedFailure)
            std::rethrow_exception(self->cachedFailure);
        co_return self->cached;
    }
};

std::exception_ptr offline() {
    return std::make_exception_ptr(ApiException(QStringLiteral("offline"), 503));
}

TEST(SpotlightLoad, TakesLiveTimingsElseCachedOnesAndNoneInVerseMode) {
    const struct {
        const char *name;
        bool fullSurah;
        bool liveFails;
        // Also set for the live and verse mode rows, where a cached copy exists but must be left
        // alone. The expected calls show that it was not asked for.
        std::optional<qint64> cachedLastTo;
        QStringList calls;
        std::optional<qint64> lastTo; // of the timings in the result
    } cases[] = {
        {"live", true, false, 5000, {"reading 2", "live afs:2"}, 9000},
        {"cached after a failure", true, true, 5000, {"reading 2", "live afs:2", "cached afs:2"}, 5000},
        {"nothing cached",
         true,
         true,
         std::nullopt,
         {"reading 2", "live afs:2", "cached afs:2"},
         std::nullopt},
        {"verse mode", false, false, 5000, {"reading 2"}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSources scripted;
        if (c.liveFails)
            scripted.liveFailure = offline();
        if (c.cachedLastTo)
            scripted.cached = timings(*c.cachedLastTo);
        const PlayerSpotlightData data = test::runTask(
            loadPlayerSpotlightData(scripted.sources(), {2, QStringLiteral("afs"), c.fullSurah}));
        EXPECT_EQ(scripted.calls, c.calls);
        // Asserted and not just expected, because the next lines dereference both values when the
        // expected one is present.
        ASSERT_EQ(data.timings.has_value(), c.lastTo.has_value());
        if (c.lastTo) {
            EXPECT_EQ(data.timings->verses().last().toMs(), *c.lastTo);
        }
        EXPECT_EQ(data.reading.surah().id(), 2);
    }
}

TEST(SpotlightLoad, WeighsVersesAfterTheStripRuleOfTheKey) {
    ScriptedSources scripted;
    // Full surah 2: the opening Bismillah is dropped, leaving three letters, so the floor of 32.
    EXPECT_EQ(test::runTask(loadPlayerSpotlightData(scripted.sources(), {2, "afs", true})).verseWeights,
              (QList<qint64>{32, 40}));
    // Verse mode keeps it: the whole text counts.
    const qint64 whole = (kBismillah + QStringLiteral(u" الم")).toStdU32String().size();
    // The expected weight is counted in code points, so each combining mark counts as one, like a
    // letter.
    EXPECT_EQ(test::runTask(loadPlayerSpotlightData(scripted.sources(), {2, "afs", false})).verseWeights,
              (QList<qint64>{whole, 40}));
}

TEST(SpotlightLoad, FailsWhenTheReadingOrTheCachedReadFails) {
    ScriptedSources noReading;
    noReading.readingFailure = offline();
    EXPECT_THROW(test::runTask(loadPlayerSpotlightData(noReading.sources(), {2, "afs", true})), ApiException);
    // The reading is requested first, and its failure ends the load before any timings are asked
    // for.
    EXPECT_EQ(noReading.calls, QStringList{"reading 2"});

    ScriptedSources badCache;
    badCache.liveFailure = offline();
    badCache.cachedFailure = std::make_exception_ptr(FormatError("unreadable"));
    // The error of the cached read comes out, not the ApiException of the live request that led to
    // it.
    EXPECT_THROW(test::runTask(loadPlayerSpotlightData(badCache.sources(), {2, "afs", true})), FormatError);
}

TEST(SpotlightFamily, LoadsOncePerKeyAndKeepsEveryEntry) {
    ScriptedSources scripted;
    int asked = 0;
    // The factory is called once for each load, so its counter shows how many loads the family has
    // started.
    PlayerSpotlightDataFamily family([&] {
        ++asked;
        return scripted.sources();
    });
    // Keys built apart from each other but equal find the same entry.
    PlayerSpotlightEntry *first = family.entry({2, QStringLiteral("afs"), true});
    // Trimming builds the same text as a separate string, so the match has to come from comparing
    // values.
    PlayerSpotlightEntry *again = family.entry({2, QStringLiteral(" afs").trimmed(), true});
    EXPECT_EQ(first, again);
    ASSERT_TRUE(test::waitUntil([&] { return first->hasValue(); }));
    EXPECT_EQ(asked, 1);

    // Each of these three keys differs from the first in exactly one part: mode, surah, then
    // reciter.
    EXPECT_NE(family.entry({2, "afs", false}), first) << "another mode is another key";
    EXPECT_NE(family.entry({3, "afs", true}), first);
    EXPECT_NE(family.entry({2, "minsh", true}), first);
    EXPECT_EQ(family.size(), 4);
    // Loads may start after entry has returned, so the counter is waited for.
    ASSERT_TRUE(test::waitUntil([&] { return asked == 4; }));
    EXPECT_EQ(family.entry({2, "afs", true}), first);
    // Three of the four keys are for surah 2, and each loads the reading for itself. Asking for
    // the first key again adds no call.
    EXPECT_EQ(scripted.calls.count("reading 2"), 3);
}

TEST(SpotlightFamily, AFailedEntryStaysFailed) {
    ScriptedSources scripted;
    scripted.readingFailure = offline();
    PlayerSpotlightDataFamily family([&] { return scripted.sources(); });
    PlayerSpotlightEntry *entry = family.entry({5, "afs", true});
    ASSERT_TRUE(test::waitUntil([&] { return entry->hasError(); }));
    // The source works again from here, so a second load would succeed and be noticed.
    scripted.readingFailure = nullptr;
    EXPECT_EQ(family.entry({5, "afs", true}), entry);
    // Gives a retry time to run, if asking again had started one.
    test::spinFor(20ms);
    EXPECT_TRUE(entry->hasError());
    EXPECT_EQ(scripted.calls.count("reading 5"), 1);
}

// The live sources on the real client: the reading from the built-in asset, the timings from the
// backend, and the response cache when the backend refuses.
class SpotlightLiveSourcesTest : public ::testing::Test {
protected:
    // The reading store is a shared instance. TearDown takes the path back before the fixture's
    // directory member is destroyed.
    void SetUp() override { OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path()); }
    void TearDown() override { OfflineReadingStore::instance().setSupportDirectoryForTesting({}); }

    test::TempDir dir;
    test::FakeHttpServer server;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
};

TEST_F(SpotlightLiveSourcesTest, ReadsTheDefaultEditionAndFallsBackToCachedTimings) {
    ApiService api(server.baseUrl().toString());
    // Surah 112 has four verses, so the answer holds four timings of two seconds each, one after
    // another.
    server.on("GET", "/api/v1/audio/chapter-timings/afs/112",
              test::FakeResponse::json(200, R"({"compatible": true, "verses": [
                  {"verseNumber": 1, "fromMs": 0, "toMs": 2000}, {"verseNumber": 2, "fromMs": 2000, "toMs": 4000},
                  {"verseNumber": 3, "fromMs": 4000, "toMs": 6000}, {"verseNumber": 4, "fromMs": 6000, "toMs": 8000}]})"));
    const PlayerSpotlightData live =
        test::runTask(loadPlayerSpotlightData(SpotlightSources::live(api), {112, "afs", true}));
    EXPECT_EQ(live.reading.edition().slug(), kDefaultEditionSlug);
    EXPECT_EQ(live.reading.surah().verses(), 4);
    EXPECT_EQ(live.verseWeights.size(), 4);
    ASSERT_TRUE(live.timings);
    EXPECT_EQ(live.timings->verses().size(), 4);

    // A refusal is not answered from the cache by the request itself; the spotlight's own
    // fallback reads the cached copy.
    ASSERT_TRUE(test::waitUntil([&] { return prefs->contains("vorlan.cache.chapter_timings:afs:112"); }));
    // The same path refuses from now on. This must not happen before the first answer is seen in
    // the preference store, as that write may finish later than the load.
    server.on("GET", "/api/v1/audio/chapter-timings/afs/112",
              test::FakeResponse::json(404, R"({"error": "gone"})"));
    // Calls the loader directly and not through a family, so the same key is loaded afresh and no
    // earlier result is reused.
    const PlayerSpotlightData cached =
        test::runTask(loadPlayerSpotlightData(SpotlightSources::live(api), {112, "afs", true}));
    ASSERT_TRUE(cached.timings);
    EXPECT_EQ(cached.timings->verses().size(), 4);
}

} // namespace
} // namespace vorlan
