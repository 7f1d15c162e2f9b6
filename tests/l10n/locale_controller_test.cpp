/*
 * Tests a controller that holds the user's language choice and keeps it in a preference store
 * under one key. The saved value is loaded after construction, so the tests wait for isReady()
 * before they rely on it. A choice made before the load ends wins over the saved one. No choice,
 * seen as an empty code or an absent key, means following the system.
 */
#include "app/l10n/locale_controller.h"

#include "fake_preference_store.h"
#include "task_runner.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::FakePreferenceStore;
using test::runTask;
using test::waitUntil;

const QString kKey = QStringLiteral("vorlan.locale");

class LocaleControllerTest : public ::testing::Test {
protected:
    // Overwrites the saved value and builds a new controller on the same store, as a restart
    // would. The check is an EXPECT because the ASSERT macros need a function that returns void.
    QString loadedCodeFor(const platform::PreferenceStore::Value &saved) {
        store.values.insert(kKey, saved);
        LocaleController controller(&store);
        EXPECT_TRUE(waitUntil([&] { return controller.isReady(); }));
        return controller.languageCode();
    }

    FakePreferenceStore store;
};

TEST_F(LocaleControllerTest, LocaleForCodeMatchesTheSixCodesExactly) {
    const struct {
        const char *code;
        std::optional<QLocale::Language> language;
    } cases[] = {
        {"en", QLocale::English},    {"bn", QLocale::Bengali}, {"hi", QLocale::Hindi}, {"ur", QLocale::Urdu},
        {"id", QLocale::Indonesian}, {"ar", QLocale::Arabic},  {"EN", std::nullopt},   {"Ar", std::nullopt},
        {"en_GB", std::nullopt},     {"in", std::nullopt},     {"fr", std::nullopt},   {"", std::nullopt},
    };
    // Nothing is normalised here: "EN" fails on its case, "en_GB" on its region, and "in" although
    // it is an older code for Indonesian.
    for (const auto &c : cases) {
        const auto locale = _localeForCode(QString::fromLatin1(c.code));
        // Presence is compared first, so that the dereference below meets two filled optionals.
        ASSERT_EQ(locale.has_value(), c.language.has_value()) << c.code;
        if (locale) {
            EXPECT_EQ(locale->language(), *c.language) << c.code;
        }
    }
}

TEST_F(LocaleControllerTest, SavedValueIsTrimmedButCaseMatters) {
    EXPECT_EQ(loadedCodeFor(QStringLiteral(" bn \n")), "bn");
    EXPECT_EQ(loadedCodeFor(QStringLiteral("ur")), "ur");
    EXPECT_EQ(loadedCodeFor(QStringLiteral("BN")), "");
    EXPECT_EQ(loadedCodeFor(QStringLiteral("fr")), "");
    EXPECT_EQ(loadedCodeFor(QStringLiteral("")), "");
    // A saved number is no text and reads as no choice, not as an error.
    EXPECT_EQ(loadedCodeFor(qint64(7)), "");
}

TEST_F(LocaleControllerTest, FollowsTheSystemUntilTheSavedChoiceIsRead) {
    store.values.insert(kKey, QStringLiteral("hi"));
    LocaleController controller(&store);
    EXPECT_FALSE(controller.locale().has_value());
    ASSERT_TRUE(waitUntil([&] { return controller.isReady(); }));
    ASSERT_TRUE(controller.locale().has_value());
    EXPECT_EQ(controller.locale()->language(), QLocale::Hindi);
}

TEST_F(LocaleControllerTest, ChoosingSavesTheCodeAndFollowingTheSystemRemovesIt) {
    LocaleController controller(&store);
    runTask(controller.setLocale(QLocale(QLocale::Indonesian)));
    EXPECT_EQ(controller.languageCode(), "id");
    // The store is checked straight after the task, so the task has to cover the write as well as
    // the change in memory.
    EXPECT_EQ(store.getString(kKey), "id");

    runTask(controller.setLocale(std::nullopt));
    EXPECT_EQ(controller.languageCode(), "");
    EXPECT_FALSE(store.contains(kKey));

    // On the next start the system's language applies.
    LocaleController next(&store);
    ASSERT_TRUE(waitUntil([&] { return next.isReady(); }));
    EXPECT_FALSE(next.locale().has_value());
}

TEST_F(LocaleControllerTest, ChoiceBeforeTheLoadIsNotOverwrittenBySavedChoice) {
    // Writes are still under way when the loads read the saved "bn".
    store.writeDelay = std::chrono::milliseconds(300);
    store.values.insert(kKey, QStringLiteral("bn"));
    LocaleController choosing(&store);
    // The choice counts at once while its write is still delayed. The load then finds "bn" and has
    // to leave "ar" in place.
    choosing.requestLocale(QStringLiteral("ar"));
    ASSERT_TRUE(waitUntil([&] { return choosing.isReady(); }));
    EXPECT_EQ(choosing.languageCode(), "ar");
    ASSERT_TRUE(waitUntil([&] { return store.getString(kKey) == "ar"; }));

    // Following the system is a choice too.
    store.values.insert(kKey, QStringLiteral("bn"));
    LocaleController following(&store);
    // An empty request must be remembered as a choice. If it looked like "nothing chosen yet", the
    // load would bring "bn" back.
    following.requestLocale(QString());
    ASSERT_TRUE(waitUntil([&] { return following.isReady(); }));
    EXPECT_FALSE(following.locale().has_value());
    ASSERT_TRUE(waitUntil([&] { return !store.contains(kKey); }));
}

TEST_F(LocaleControllerTest, StoreFailuresAreIgnored) {
    store.failWrites = true;
    LocaleController controller(&store);
    // A failed write is swallowed and the choice stays in force in memory.
    EXPECT_NO_THROW(runTask(controller.setLocale(QLocale(QLocale::Urdu))));
    EXPECT_EQ(controller.languageCode(), "ur");
    EXPECT_NO_THROW(runTask(controller.setLocale(std::nullopt)));
    EXPECT_EQ(controller.languageCode(), "");

    // A null store is allowed: the controller still becomes ready and keeps the choice in memory.
    LocaleController withoutStore(nullptr);
    ASSERT_TRUE(waitUntil([&] { return withoutStore.isReady(); }));
    EXPECT_NO_THROW(runTask(withoutStore.setLocale(QLocale(QLocale::Bengali))));
    EXPECT_EQ(withoutStore.languageCode(), "bn");
}

} // namespace
} // namespace vorlan
