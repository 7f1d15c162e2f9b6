/*
 * Exercises the application-wide scope: the chosen reciter, the theme, screen addresses, and the
 * holders that load surahs, prayer times and the daily tafsir. The scope is a singleton, so the
 * fixture resets it around each test, with a fake preference store in place. Holders load
 * asynchronously; a test polls until a value or an error is there and then checks which. The last
 * test points the shared client at a local server and a manual clock, and installs it before any
 * holder is asked for.
 */
#include "app/providers/app_scope.h"
#include "app/services/local_fallback_data.h"
#include "fake_preference_store.h"
#include "manual_clock.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

class AppScopeTest : public ::testing::Test {
protected:
    // The fixture's members exist before SetUp and are destroyed after TearDown, so both resets
    // happen while the fake store is registered. Resetting at both ends keeps a selection or
    // service left by one test from reaching the next.
    void SetUp() override { AppScope::resetInstanceForTests(); }
    void TearDown() override { AppScope::resetInstanceForTests(); }
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    // Outlives the scope's services that read it: the scope ends their work at TearDown.
    test::ManualClock clock;
};

TEST_F(AppScopeTest, TheSelectedReciterStartsEmptyAndTellsItsReaders) {
    AppScope &scope = AppScope::instance();
    QSignalSpy changed(&scope, &AppScope::selectedReciterChanged);
    EXPECT_FALSE(scope.selectedReciterProvider().has_value());
    EXPECT_FALSE(scope.selectedReciterValue().isValid());
    scope.setSelectedReciter(std::nullopt);
    EXPECT_EQ(changed.count(), 0);

    const auto reciter = LocalFallbackData::reciters().first();
    scope.setSelectedReciter(reciter);
    scope.setSelectedReciter(reciter);
    // Both calls notify although the second passes the same reciter, whereas clearing an already
    // empty selection above stays silent.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(scope.selectedReciterValue().value<Reciter>().id(), reciter.id());
}

TEST_F(AppScopeTest, ThePaletteFollowsTheThemeMode) {
    AppScope &scope = AppScope::instance();
    // The mode is set explicitly first because the result of a toggle depends on where it starts:
    // from Light it must land on Dark.
    test::runTask(scope.themeModeProvider()->setThemeMode(ThemeMode::Light));
    EXPECT_EQ(activeAppBrightness(), Brightness::Light);
    test::runTask(scope.themeModeProvider()->toggleThemeMode());
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);
    EXPECT_EQ(prefs->getString("vorlan.theme_mode"), QStringLiteral("dark"));
}

TEST_F(AppScopeTest, ScreensNotBuiltYetUseTheStandInPage) {
    EXPECT_EQ(AppScope::screenUrl("NoSuchScreen").toString(),
              "qrc:/qt/qml/Vorlan/screens/ScreenPlaceholder.qml");
    EXPECT_EQ(AppScope::screenUrl("RouteErrorScreen").toString(),
              "qrc:/qt/qml/Vorlan/screens/RouteErrorScreen.qml");
}

} // namespace
} // namespace vorlan

namespace vorlan {
namespace {

TEST_F(AppScopeTest, TheSurahListComesFromTheBuiltInReading) {
    auto &surahs = AppScope::instance().surahsProvider();
    // Waiting for an error as well as a value lets a failed load show up at once in the next
    // assertion instead of after 20 seconds.
    ASSERT_TRUE(
        test::waitUntil([&] { return surahs.hasValue() || surahs.hasError(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(surahs.hasValue());
    ASSERT_EQ(surahs.value()->size(), 114);
    EXPECT_EQ(surahs.value()->first().id(), 1);
    EXPECT_EQ(surahs.value()->at(20).juz(), 17);
    EXPECT_EQ(surahs.variantValue().toList().size(), 114);
}

} // namespace
} // namespace vorlan

#include "app/services/ummah_api_service.h"
#include "fake_http_server.h"

namespace vorlan {
namespace {

// The two prayer and tafsir holders compute through the one shared client and keep their value
// until a screen refreshes them.
TEST_F(AppScopeTest, ThePrayerAndReflectionHoldersServeFromTheSharedClient) {
    test::FakeHttpServer server;
    // The fixed time decides two expectations: the date gives the path ending in 01-01-2026, and
    // 10:00 lies between Fajr at 05:00 and Dhuhr at 12:00, so Dhuhr is next.
    clock.setCurrentTime(QDateTime(QDate(2026, 1, 1), QTime(10, 0), QTimeZone::utc()));
    const QString base = server.baseUrl().toString();
    UmmahServiceSettings settings;
    settings.prayerBaseUrl = base + "/aladhan";
    // No route is registered under /ip, which is why the location source below is expected to be
    // "default".
    settings.ipWhoBaseUrl = settings.ipInfoBaseUrl = settings.ipApiBaseUrl = base + "/ip";
    settings.ummahApiBaseUrl = base + "/ummah";
    settings.requestTimeout = std::chrono::milliseconds(300);
    auto day = [](const char *fajr) {
        return test::FakeResponse::json(
            200, QByteArray(R"({"data":{"timings":{"Fajr":")") + fajr +
                     R"(","Dhuhr":"12:00"},"date":{"readable":"01 Jan 2026"},"meta":{"timezone":"UTC"}}})");
    };
    server.on("GET", "/aladhan/timings/01-01-2026", day("05:00"));
    server.on(
        "GET", "/ummah/api/tafsir/ibn_vessor/surah/1/ayah/1",
        test::FakeResponse::json(200, R"({"data":{"verse_key":"1:1","tafsir":{"text":"In the name"}}})"));

    AppScope &scope = AppScope::instance();
    auto service = std::make_unique<UmmahApiService>(nullptr, settings, clock);
    // The address is taken before the move hands ownership to the scope, and serves only to
    // compare identity.
    UmmahApiService *shared = service.get();
    scope.setUmmahApiServiceForTests(std::move(service));
    EXPECT_EQ(&scope.ummahApiServiceProvider(), shared);

    auto &prayerTimes = scope.prayerTimesProvider();
    EXPECT_EQ(scope.prayerTimesValue(), &prayerTimes);
    ASSERT_TRUE(test::waitUntil([&] { return prayerTimes.hasValue() || prayerTimes.hasError(); }));
    ASSERT_TRUE(prayerTimes.hasValue());
    EXPECT_EQ(prayerTimes.value()->nextPrayer, "Dhuhr");
    EXPECT_EQ(prayerTimes.value()->locationSource, "default");
    EXPECT_EQ(prayerTimes.variantValue().value<UmmahPrayerTimesSnapshot>().fajr, "05:00");

    auto &reflection = scope.dailyTafsirProvider();
    ASSERT_TRUE(test::waitUntil([&] { return reflection.hasValue() || reflection.hasError(); }));
    ASSERT_TRUE(reflection.hasValue());
    EXPECT_EQ(reflection.value()->text, "In the name");

    // A refresh keeps the shown times until the new ones are in.
    server.on("GET", "/aladhan/timings/01-01-2026", day("05:05"));
    test::runTask(prayerTimes.refreshAndWait());
    // The day was kept: it answers at once and is renewed behind the caller's back.
    EXPECT_EQ(prayerTimes.value()->fajr, "05:00");
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/aladhan/timings/01-01-2026") == 2; }));
    // A counted request does not mean that its answer has been stored. The pause gives the renewed
    // day time to arrive, so the next refresh can show 05:05.
    test::spinFor(std::chrono::milliseconds(50));
    test::runTask(prayerTimes.refreshAndWait());
    EXPECT_EQ(prayerTimes.value()->fajr, "05:05");
}

} // namespace
} // namespace vorlan
