/*
 * Checks how the controller loads, publishes and saves the theme mode. Creating it makes the app
 * dark and starts a load that ends later in the event loop, so most tests wait for isReady before
 * they act. A change then reaches the controller and the active brightness without waiting for the
 * store. Tests that need the write finished run the returned task to its end, while those using
 * the request calls poll the store. The fake store can delay or refuse writes, and a subclass
 * makes reads throw.
 */
#include "app/theme_mode.h"

#include "fake_preference_store.h"
#include "task_runner.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vorlan {
namespace {

using test::FakePreferenceStore;
using test::runTask;
using test::waitUntil;

const QString kKey = QStringLiteral("vorlan.theme_mode");

// A store whose reads fail, as a damaged store would.
class UnreadableStore : public FakePreferenceStore {
public:
    std::optional<Value> value(const QString &) const override {
        throw std::runtime_error("store is unreadable");
    }
};

class ThemeModeControllerTest : public ::testing::Test {
protected:
    // Starts from light so that a dark app after a controller is created must be the controller's
    // doing.
    void SetUp() override { syncActiveThemeMode(ThemeMode::Light); }
    void TearDown() override { syncActiveThemeMode(ThemeMode::Dark); }

    static void waitForLoad(ThemeModeController &controller) {
        ASSERT_TRUE(waitUntil([&] { return controller.isReady(); }));
    }

    FakePreferenceStore store;
};

TEST_F(ThemeModeControllerTest, WithoutSavedModeTogglesBetweenLightAndDarkAndSavesEach) {
    ThemeModeController controller(&store);
    waitForLoad(controller);
    EXPECT_EQ(controller.themeMode(), ThemeMode::Dark);
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);

    // runTask returns when the whole task is done, the write included, so the store can be read
    // straight after it.
    runTask(controller.toggleThemeMode());
    EXPECT_EQ(controller.themeMode(), ThemeMode::Light);
    EXPECT_EQ(kBg().rgba(), 0xFFF5F0E4u);
    EXPECT_EQ(store.getString(kKey), "light");

    runTask(controller.toggleThemeMode());
    EXPECT_EQ(controller.themeMode(), ThemeMode::Dark);
    EXPECT_EQ(kBg().rgba(), 0xFF0D0D14u);
    EXPECT_EQ(store.getString(kKey), "dark");
}

TEST_F(ThemeModeControllerTest, SavedLightAppliesAfterTheFirstFrames) {
    store.values.insert(kKey, QStringLiteral("light"));
    ThemeModeController controller(&store);
    // Creating the controller makes the app dark until the saved mode has been read.
    EXPECT_EQ(controller.themeMode(), ThemeMode::Dark);
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);
    // The load cannot finish inside the constructor, which leaves time to attach the spy below.
    // Its count of 1 is therefore the change from dark to the saved light.
    EXPECT_FALSE(controller.isReady());

    QSignalSpy changed(&controller, &ThemeModeController::themeModeChanged);
    waitForLoad(controller);
    EXPECT_EQ(controller.themeMode(), ThemeMode::Light);
    EXPECT_EQ(activeAppBrightness(), Brightness::Light);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ThemeModeControllerTest, UnknownOrMistypedSavedValueLeavesDark) {
    // The saved text must match exactly: "sepia" is unknown, "LIGHT" differs in case and true is
    // not a string.
    for (const auto &saved : {platform::PreferenceStore::Value(QStringLiteral("sepia")),
                              platform::PreferenceStore::Value(QStringLiteral("LIGHT")),
                              platform::PreferenceStore::Value(true)}) {
        store.values.insert(kKey, saved);
        // Set back to light in each round, or the dark left by the round before would hide a
        // controller that did nothing.
        syncActiveThemeMode(ThemeMode::Light);
        ThemeModeController controller(&store);
        waitForLoad(controller);
        EXPECT_EQ(controller.themeMode(), ThemeMode::Dark);
        EXPECT_EQ(activeAppBrightness(), Brightness::Dark);
    }
}

TEST_F(ThemeModeControllerTest, ChoiceBeforeTheLoadIsNotOverwrittenByTheSavedMode) {
    store.values.insert(kKey, QStringLiteral("light"));
    // The write is still under way when the load reads "light".
    store.writeDelay = std::chrono::milliseconds(300);
    ThemeModeController controller(&store);
    // The mode is dark already, but the request still counts as a choice, and the "light" read
    // afterwards must not replace it.
    controller.requestThemeMode(ThemeMode::Dark);
    waitForLoad(controller);
    EXPECT_EQ(controller.themeMode(), ThemeMode::Dark);
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);
    ASSERT_TRUE(waitUntil([&] { return store.getString(kKey) == "dark"; }));
}

TEST_F(ThemeModeControllerTest, ModeIsPublishedBeforeTheStoreFinishes) {
    store.writeDelay = std::chrono::milliseconds(50);
    ThemeModeController controller(&store);
    waitForLoad(controller);
    controller.requestToggle();
    EXPECT_EQ(controller.themeMode(), ThemeMode::Light);
    EXPECT_EQ(activeAppBrightness(), Brightness::Light);
    // The new mode is already visible while the delayed write has stored nothing, so the interface
    // does not wait for the store.
    EXPECT_FALSE(store.contains(kKey));
    ASSERT_TRUE(waitUntil([&] { return store.contains(kKey); }));
    EXPECT_EQ(store.getString(kKey), "light");
}

TEST_F(ThemeModeControllerTest, SystemAndDarkAreSavedAsDark) {
    setPlatformBrightnessSource([] { return std::optional(Brightness::Light); });
    ThemeModeController controller(&store);
    waitForLoad(controller);
    // System takes the platform's hint, light here, yet is stored as "dark", so the stored value
    // alone cannot tell the two modes apart.
    runTask(controller.setThemeMode(ThemeMode::System));
    EXPECT_EQ(controller.themeMode(), ThemeMode::System);
    EXPECT_EQ(activeAppBrightness(), Brightness::Light);
    EXPECT_EQ(store.getString(kKey), "dark");
    // Toggling from system goes to dark.
    runTask(controller.toggleThemeMode());
    EXPECT_EQ(controller.themeMode(), ThemeMode::Dark);
    // TearDown in this fixture resets the mode only, so the source is removed here.
    setPlatformBrightnessSource({});
}

TEST_F(ThemeModeControllerTest, StoreFailuresAreIgnored) {
    store.failWrites = true;
    ThemeModeController controller(&store);
    waitForLoad(controller);
    // The refused write neither throws to the caller nor undoes the change: the mode is light and
    // the store stays empty.
    EXPECT_NO_THROW(runTask(controller.toggleThemeMode()));
    EXPECT_EQ(controller.themeMode(), ThemeMode::Light);
    EXPECT_FALSE(store.contains(kKey));

    UnreadableStore unreadable;
    ThemeModeController damaged(&unreadable);
    // A load that fails still makes the controller ready, with the dark it began with.
    waitForLoad(damaged);
    EXPECT_EQ(damaged.themeMode(), ThemeMode::Dark);

    // A null store is allowed: the load still completes, and a toggle changes the mode without
    // saving it.
    ThemeModeController withoutStore(nullptr);
    waitForLoad(withoutStore);
    EXPECT_NO_THROW(runTask(withoutStore.toggleThemeMode()));
    EXPECT_EQ(withoutStore.themeMode(), ThemeMode::Light);
}

TEST_F(ThemeModeControllerTest, ControllerDestroyedBeforeItsLoadIsHarmless) {
    store.values.insert(kKey, QStringLiteral("light"));
    { ThemeModeController controller(&store); }
    // The controller is gone before the event loop has run. Spinning gives a load still queued its
    // chance, and the saved "light" would then show as a light app.
    test::spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(activeAppBrightness(), Brightness::Dark);
}

} // namespace
} // namespace vorlan
