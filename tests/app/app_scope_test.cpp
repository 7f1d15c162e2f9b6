/*
 * Exercises the shared AppScope object through what its callers can observe: property signals, the
 * active brightness, stored preferences, page addresses and the loaded surah list. Each test takes
 * the singleton from instance() and acts on it, running returned tasks to their end or waiting for
 * a provider to settle before it asserts. The fixture resets the singleton before and after each
 * test, so no selection or theme carries over.
 */
#include "app/providers/app_scope.h"
#include "app/services/local_fallback_data.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

class AppScopeTest : public ::testing::Test {
protected:
    void SetUp() override { AppScope::resetInstanceForTests(); }
    void TearDown() override { AppScope::resetInstanceForTests(); }
    // Being a member, the fake store is in place before SetUp and goes after TearDown, so both
    // resets run while it is still installed.
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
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
    // Two calls with the same reciter give two signals: an equal value is not filtered out. Only
    // clearing an already empty selection stayed silent above.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(scope.selectedReciterValue().value<Reciter>().id(), reciter.id());
}

TEST_F(AppScopeTest, ThePaletteFollowsTheThemeMode) {
    AppScope &scope = AppScope::instance();
    test::runTask(scope.themeModeProvider()->setThemeMode(ThemeMode::Light));
    EXPECT_EQ(activeAppBrightness(), Brightness::Light);
    test::runTask(scope.themeModeProvider()->toggleThemeMode());
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);
    EXPECT_EQ(prefs->getString("vorlan.theme_mode"), QStringLiteral("dark"));
}

TEST_F(AppScopeTest, ScreensNotBuiltYetUseTheStandInPage) {
    EXPECT_EQ(AppScope::screenUrl("NoSuchScreen").toString(), "qrc:/qt/qml/Vorlan/screens/ScreenPlaceholder.qml");
    EXPECT_EQ(AppScope::screenUrl("RouteErrorScreen").toString(), "qrc:/qt/qml/Vorlan/screens/RouteErrorScreen.qml");
}

} // namespace
} // namespace vorlan

namespace vorlan {
namespace {

TEST_F(AppScopeTest, TheSurahListComesFromTheBuiltInReading) {
    auto &surahs = AppScope::instance().surahsProvider();
    // Waiting for a value or an error lets a failed load end the wait at once instead of using up
    // the 20 seconds.
    ASSERT_TRUE(test::waitUntil([&] { return surahs.hasValue() || surahs.hasError(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(surahs.hasValue());
    ASSERT_EQ(surahs.value()->size(), 114);
    EXPECT_EQ(surahs.value()->first().id(), 1);
    // Ids start at 1 while the list starts at 0, so index 20 is surah 21.
    EXPECT_EQ(surahs.value()->at(20).juz(), 17);
    EXPECT_EQ(surahs.variantValue().toList().size(), 114);
}

} // namespace
} // namespace vorlan
