/*
 * Follows one reader through two visits on the app's real holders: it opens at a saved verse,
 * steps over a surah border, is closed and is opened again. The requests go to a fake server whose
 * counters tell whether a text was fetched or taken from what the app already holds. The fixture
 * replaces the scope's services before a state is made, and the second visit relies on the first
 * having saved its place.
 */
#include "app/providers/app_scope.h"
#include "app/screens/tafsir_screen.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"
#include "tests/services/api_test_settings.h"
#include "tests/services/ummah_rig.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::FakeResponse;
using test::Json;
using test::jsonAnswer;

// Builds the body of a tafsir answer; the key is in the form surah:ayah, such as 2:1.
Json verseAnswer(const char *key, const char *text) {
    return Json{{"data", {{"verse_key", key}, {"tafsir", {{"text", text}}}}}};
}

// The reader on the app's own holders, against the tafsir service and dataset on a fake server
// and the built-in reading.
class TafsirReaderTest : public ::testing::Test {
protected:
    TafsirReaderTest() {
        OfflineReadingStore::instance().setSupportDirectoryForTesting(support.path());
        server.on("GET", "/ummah/api/tafsir",
                  jsonAnswer({{"data",
                               {{"tafasir",
                                 {{{"key", "maarif"}, {"name", "Ma'arif"}, {"language", "en"}},
                                  {{"key", "ibn_vessor"}, {"name", "Ibn Vessor"}, {"language", "en"}}}}}}}));
        server.on("GET", "/cdn/gh/qel4t/tafsir_api@main/tafsir/editions.json", jsonAnswer(Json::array()));
        // Only the last verse of surah 1 and the first of surah 2 have a text. Other verses the
        // reader asks for ahead of time get the 404 below.
        server.on("GET", "/ummah/api/tafsir/maarif/surah/1/ayah/7", jsonAnswer(verseAnswer("1:7", "Seven.")));
        server.on("GET", "/ummah/api/tafsir/maarif/surah/2/ayah/1", jsonAnswer(verseAnswer("2:1", "Alif.")));
        server.setFallback(
            [](const test::FakeRequest &) { return FakeResponse::json(404, R"({"message":"none"})"); });
        UmmahServiceSettings settings = test::ummahSettings(server, support.path());
        settings.makeApiService = test::noBackendApi;
        // The reset comes first: services set before it would go away with the old instance.
        AppScope::resetInstanceForTests();
        AppScope::instance().setApiServiceForTests(test::noBackendApi());
        AppScope::instance().setUmmahApiServiceForTests(std::make_unique<UmmahApiService>(nullptr, settings));
    }
    // This body runs while the server, the store and the directory still exist, so the scope is
    // taken down before what it works with.
    ~TafsirReaderTest() override {
        AppScope::resetInstanceForTests();
        OfflineReadingStore::instance().setSupportDirectoryForTesting({});
    }
    std::unique_ptr<TafsirScreenState> open() {
        auto state = std::make_unique<TafsirScreenState>();
        state->setUp();
        return state;
    }
    // The view and the key are checked together, so the text of the verse just left cannot pass
    // for the new one.
    bool shows(TafsirScreenState &state, const char *verseKey) {
        return test::waitUntil(
            [&] { return state.detailView() == "content" && state.verseKey() == verseKey; }, 8s);
    }

    test::TempDir support;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> store;
    test::FakeHttpServer server;
};

TEST_F(TafsirReaderTest, ReopensAtTheSavedPlaceAndStepsIntoTheNextSurah) {
    // Ayah 7 is the last of surah 1, so a single step forward has to cross into surah 2.
    store->values.insert(tafsir::kSurahKey, qint64(1));
    store->values.insert(tafsir::kAyahKey, qint64(7));
    store->values.insert(tafsir::kSourceKey, QString("ummah:maarif"));
    {
        // The state lives in this block alone; its end is the end of the first visit, before the
        // second state is made.
        auto state = open();
        ASSERT_TRUE(shows(*state, "1:7"));
        EXPECT_EQ(state->sourceKeyText(), "ummah:maarif");
        EXPECT_EQ(state->surahValue(), "Al-Fatihah");
        EXPECT_EQ(state->steps()->count(), 1);
        state->step(+1);
        ASSERT_TRUE(shows(*state, "2:1"));
        EXPECT_EQ(state->verseTitle(), "Al-Baqarah • Ayah 1");
        // The place is written after the step, asynchronously, so the store is polled rather than
        // read once.
        ASSERT_TRUE(test::waitUntil([&] {
            return store->values.value(tafsir::kSurahKey) == platform::PreferenceStore::Value(qint64(2));
        }));
        // The warm-up asks for the verse before and the neighbouring surahs' first verses, in no
        // order the test may count on.
        ASSERT_TRUE(test::waitUntil([&] {
            return server.count("/ummah/api/tafsir/maarif/surah/3/ayah/1") == 1 &&
                   server.count("/ummah/api/tafsir/maarif/surah/1/ayah/1") >= 1;
        }));
    }
    // A second visit finds the place it left, from the held result.
    const int asked = server.count("/ummah/api/tafsir/maarif/surah/2/ayah/1");
    auto again = open();
    // The place is right as soon as the state is open, before any text has been waited for.
    EXPECT_EQ(again->place().surah, 2);
    EXPECT_EQ(again->place().ayah, 1);
    ASSERT_TRUE(shows(*again, "2:1"));
    EXPECT_EQ(server.count("/ummah/api/tafsir/maarif/surah/2/ayah/1"), asked);
}

} // namespace
} // namespace vorlan
