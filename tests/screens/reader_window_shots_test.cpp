/*
 * Shows the whole app on the reader page in a real window, checks that its controls lie inside
 * that window, and saves screenshots in both themes. A parent test starts the child suite and then
 * compares the picture folder with kShots; the ReaderShotsChild tests run only in that child. In
 * each pass they set the theme, open the app at a route and width, steer the reader through its
 * state object, wait for the result and grab the window. The rig outlasts the windows of a test,
 * so a pass that changes the script restores it before closing its window.
 */
#include "app/app_fonts.h"
#include "app/app_router.h"
#include "app/providers/app_scope.h"
#include "app/screens/quran_reader_screen.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "qml_harness.h"
#include "reader_rig.h"
#include "task_runner.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

constexpr char kChildFlag[] = "VORLAN_READER_SHOTS_WINDOW";
const QString kShotsDir = test::artifactsDir(QStringLiteral("reader-screens"));
// Four names in two themes make 8 pictures; each name needs a save() call in the tests below.
const char *const kShots[] = {"reader-cards", "reader-arabic-page", "reader-tajweed", "reader-narrow"};

// The screenshots need a real window, so they run in a second process of this program on the X
// display, on a session bus of its own.
TEST(ReaderWindowShots, RunInARealWindowInBothThemes) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "No DISPLAY is set: the reader's window screenshots need an X server "
                        "(make test runs the tests under xvfb-run).";
    // Starts from an empty folder, so the final check speaks about this run alone.
    QDir(kShotsDir).removeRecursively();
    const test::ChildSuiteRun child = test::runChildSuite(kChildFlag, QStringLiteral("ReaderShotsChild.*"));
    ASSERT_TRUE(test::childSuitePassed(child));
    EXPECT_TRUE(test::shotsInBothThemes(kShotsDir, kShots));
}

class ReaderShotsChild : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the flag the tests would run in the parent's process too, which need not have a
        // real window.
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that ReaderWindowShots starts.";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QDir().mkpath(kShotsDir);
        rig = std::make_unique<test::ReaderRig>();
    }
    void TearDown() override {
        // The QML has to go first, while the rig it draws on still exists.
        harness.reset();
        rig.reset();
    }

    void useTheme(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        // Lets the theme change settle before a window is built or grabbed.
        test::spinFor(250ms);
    }
    // The whole app at the location, in a window of the width.
    void openApp(const QString &location, int width) {
        // The route is set before the app is loaded, so the reader is its first page.
        AppRouter::instance().go(location);
        harness = std::make_unique<test::QmlHarness>(QSize(width, 900));
        const QByteArray qml =
            QStringLiteral("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: %1; height: 900 }")
                .arg(width)
                .toUtf8();
        ASSERT_NE(harness->loadInline(qml), nullptr) << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        // The screen appears before its reading does, so a null reader() counts as not ready.
        ASSERT_TRUE(test::waitUntil([&] { return reader() && reader()->hasReading(); }, 8s));
        test::spinFor(300ms);
    }
    QuranReaderScreenState *reader() {
        QQuickItem *screen = harness->find("quranReaderScreen");
        return screen ? screen->property("readerState").value<QuranReaderScreenState *>() : nullptr;
    }
    // Visibility alone is not enough, since an item beyond the window's edge still counts as
    // visible; its whole box has to fit. A missing item ends the method, a misplaced one is
    // reported and the caller's loop goes on.
    void expectInside(const QString &name) {
        QQuickItem *item = harness->find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(item->isVisible()) << name.toStdString();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(QRectF(0, 0, harness->view().width(), harness->view().height()).contains(box))
            << name.toStdString() << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
            << box.height();
    }
    void scrollTo(const QString &name) {
        QQuickItem *scroller = harness->find("readerScroller");
        QQuickItem *item = harness->find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        // The position is taken within the scrolled content, so it does not depend on how far the
        // page is scrolled now.
        const qreal y =
            item->mapToItem(scroller->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const qreal origin = scroller->property("originY").toReal();
        const qreal start = origin - scroller->property("topMargin").toReal();
        // The last position at which the view is still filled. With origin 0, content 2000,
        // margins of 16 and a height of 800, start is -16 and end is 2000 + 16 - 800 = 1216.
        const qreal end = origin + scroller->property("contentHeight").toReal() +
                          scroller->property("bottomMargin").toReal() - scroller->height();
        // Leaves 12 pixels above the item where the range allows: with the numbers above, an item
        // at 600 gives 588 and one at 1500 gives 1216. Content shorter than the view puts end
        // before start, and std::clamp needs its limits in order, hence the max.
        scroller->setProperty("contentY", std::clamp<qreal>(y - 12, start, std::max(start, end)));
        test::spinFor(150ms);
    }
    void save(const char *shot, const char *theme) {
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2-%3.png").arg(kShotsDir, shot, theme)));
    }

    // Destroyed after the harness, because members are destroyed in reverse order.
    std::unique_ptr<test::ReaderRig> rig;
    std::unique_ptr<test::QmlHarness> harness;
};

struct ThemeCase {
    ThemeMode mode;
    const char *name;
};
const ThemeCase kThemes[] = {{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}};

TEST_F(ReaderShotsChild, TheReaderShowsItsCardsPageAndTajweedInsideTheWindow) {
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        useTheme(theme.mode);
        ASSERT_NO_FATAL_FAILURE(openApp("/quran", 1000));
        for (const char *name :
             {"readerHeader", "scriptButton", "languageSwitch", "translationCard", "surahCard", "verseCard",
              "summaryBar", "previousButton", "fullSurahButton", "nextButton"})
            expectInside(name);
        save("reader-cards", theme.name);

        // Al-Baqarah in Arabic: the Basmala block and the page, drawn in bands.
        reader()->chooseLanguage(1);
        test::runTask(reader()->_selectSurah(2));
        // Waiting for the reading alone would not do: the page item is built from it and may
        // appear later.
        ASSERT_TRUE(
            test::waitUntil([&] { return reader()->hasReading() && harness->find("arabicPageText"); }, 8s));
        test::spinFor(200ms);
        QQuickItem *page = harness->find("arabicPageText");
        // A surah of 286 verses is taller than 20000 pixels, while the painted band has to stay
        // below 3000, so painting does not grow with the surah.
        EXPECT_GT(page->height(), 20000) << "the whole surah is laid out";
        EXPECT_LT(page->property("paintedBand").toRectF().height(), 3000)
            << "only the part in view is painted";
        scrollTo("basmalaBlock");
        save("reader-arabic-page", theme.name);

        // Tajweed colours from the local server's markup of Al-Fatihah.
        reader()->chooseLanguage(0);
        test::runTask(reader()->_selectSurah(1));
        // Only starts the change of script; the markup arrives later, which is why tajweedSurah()
        // is awaited.
        reader()->chooseQuranFont("tajweed");
        ASSERT_TRUE(test::waitUntil([&] { return reader()->tajweedSurah() == 1; }, 8s));
        test::spinFor(200ms);
        scrollTo("surahHeroCard");
        save("reader-tajweed", theme.name);
        // The stored script would carry over into the dark pass, whose first picture is meant to
        // show the cards in Hafs. Run as a task, the change is complete before the window closes.
        test::runTask(reader()->_setQuranFont(QuranFont::kfgqpcHafs));
        harness.reset();
    }
}

TEST_F(ReaderShotsChild, ANarrowWindowPutsTheHeaderControlsOnTheirOwnLine) {
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        useTheme(theme.mode);
        // The verse comes from the route, so the checks below also cover the way from the location
        // to the reader.
        ASSERT_NO_FATAL_FAILURE(openApp("/quran/2/255", 360));
        // At 360 pixels these are the controls most easily pushed over the edge.
        for (const char *name : {"scriptButton", "languageSwitch", "previousButton", "nextButton"})
            expectInside(name);
        EXPECT_EQ(reader()->currentSurah(), 2);
        EXPECT_EQ(reader()->selectedVerse(), 255);
        save("reader-narrow", theme.name);
        harness.reset();
    }
}

} // namespace
} // namespace vorlan
