/*
 * Exercises the process-wide language object, which settles on a language and passes it on to Qt's
 * translators, the layout direction and the QML texts. A language reaches it in three ways:
 * through the system's list followed by refresh(), through setUserLocale(), or through a
 * controller it follows. Because the tests share that one object, the fixture puts it back to
 * English before and after each of them.
 */
#include "app/l10n/app_localizations.h"
#include "app/l10n/locale_controller.h"

#include "fake_preference_store.h"
#include "qml_harness.h"
#include "task_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>

namespace vorlan {
namespace {

using test::FakePreferenceStore;
using test::QmlHarness;
using test::runTask;
using test::waitUntil;

// The fallback language is Arabic, so every case names the system's languages itself.
class AppLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system list is replaced first, so that clearing the user's choice already falls back
        // to English.
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        language().setUserLocale(std::nullopt);
    }
    void TearDown() override {
        // The controller was a local of the test body and is gone by now, while the language
        // object lives on. Following ends before the state is reset for the next test.
        language().follow(nullptr);
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        language().setUserLocale(std::nullopt);
    }
    static AppLanguage &language() { return AppLanguage::instance(); }
};

TEST_F(AppLanguageTest, SystemLanguagesAreReadAtEachResolution) {
    EXPECT_EQ(language().languageCode(), "en");
    // The spy starts after the first resolution, so "en" is not counted. The changes to "hi", "id"
    // and "ar" make three.
    QSignalSpy changed(&language(), &AppLanguage::languageChanged);

    // French has no texts, so it is passed over and the second entry decides.
    setSystemPreferredLanguagesForTesting(QStringList{"fr-FR", "hi-IN"});
    language().refresh();
    EXPECT_EQ(language().languageCode(), "hi");

    setSystemPreferredLanguagesForTesting(QStringList{"in"});
    language().refresh();
    EXPECT_EQ(l10n().localeName(), "id");
    EXPECT_EQ(l10n().navHome(), "Beranda");

    setSystemPreferredLanguagesForTesting(QStringList{"fr"});
    language().refresh();
    // The second refresh resolves to "ar" again and must not emit, or the count below would be 4.
    language().refresh();
    EXPECT_EQ(language().languageCode(), "ar");
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(AppLanguageTest, FollowsTheLanguageChoiceIncludingItsLateLoad) {
    FakePreferenceStore store;
    store.values.insert("vorlan.locale", QStringLiteral("bn"));
    LocaleController controller(&store);
    language().follow(&controller);
    // The saved "bn" has not been loaded yet, so the system's English still applies. The later
    // switch has to come from the controller without another call here.
    EXPECT_EQ(language().languageCode(), "en");
    ASSERT_TRUE(waitUntil([&] { return controller.isReady(); }));
    EXPECT_EQ(language().languageCode(), "bn");

    runTask(controller.setLocale(QLocale(QLocale::Urdu)));
    EXPECT_EQ(language().languageCode(), "ur");
    EXPECT_TRUE(language().isRightToLeft());
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);

    // An empty choice hands the decision back to the system list, and the layout direction has to
    // turn back with it.
    runTask(controller.setLocale(std::nullopt));
    EXPECT_EQ(language().languageCode(), "en");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST_F(AppLanguageTest, LoadsQtsOwnTranslationsWhereTheyExist) {
    language().setUserLocale(QLocale(QLocale::Arabic));
    EXPECT_TRUE(language().loadedQtTranslations().contains("qtbase_ar.qm"));
    // The text belongs to Qt itself, so an Arabic answer proves that the file is in use and not
    // just listed.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("ألغِ"));

    // Qt has none for Bengali: nothing is loaded and nothing fails.
    language().setUserLocale(QLocale(QLocale::Bengali));
    EXPECT_EQ(language().languageCode(), "bn");
    EXPECT_TRUE(language().loadedQtTranslations().isEmpty());
    // The Arabic translator has to be removed on the switch. Otherwise Qt would still answer in
    // Arabic instead of returning the source text.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(AppLanguageTest, QmlTextsFollowLanguageSwitches) {
    QmlHarness harness({100, 100});
    QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Vorlan
Item {
    property string home: L10n.texts.navHome
    property string until: L10n.texts.untilPrayer("00:10", L10n.texts.asr)
    property string verses: L10n.texts.surahVerseCount(7)
    property bool rtl: L10n.rightToLeft
    property string code: L10n.languageCode
}
)");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    EXPECT_EQ(root->property("home").toString(), "Home");
    EXPECT_EQ(root->property("until").toString(), "00:10 until Asr");
    EXPECT_EQ(root->property("verses").toString(), "7 verses");
    EXPECT_FALSE(root->property("rtl").toBool());

    // The same root object is read after the switch, so new values mean that the bindings ran
    // again, including those that call a method with arguments.
    language().setUserLocale(QLocale(QLocale::Hindi));
    EXPECT_EQ(root->property("home").toString(), "होम");
    EXPECT_EQ(root->property("until").toString(), "अस्र तक 00:10");
    EXPECT_EQ(root->property("verses").toString(), "7 आयतें");
    EXPECT_EQ(root->property("code").toString(), "hi");

    language().setUserLocale(QLocale(QLocale::Arabic));
    EXPECT_EQ(root->property("home").toString(), "الرئيسية");
    EXPECT_TRUE(root->property("rtl").toBool());
    // The replaced tables go once the event loop runs; bindings must hold the current one only.
    test::spinFor(std::chrono::milliseconds(10));
    EXPECT_EQ(root->property("verses").toString(), "7 آيات");
}

} // namespace
} // namespace vorlan
