/*
 * Opens the reader's sheets in a real window, drives them with key and mouse events, checks what
 * each pick changes in the reader and saves screenshots in the light and dark theme. The plain
 * TEST is the parent: it clears the picture folder, starts the child suite and checks the folder
 * against kShots. The ReaderSheetsShotsChild tests do the work in the child and skip themselves
 * elsewhere. Each theme pass builds a fresh window through openApp() and destroys it at its end,
 * while the rig lasts for the whole test, so a setting changed in one pass reaches the next unless
 * it is put back.
 */
#include "app/app_router.h"
#include "app/providers/app_scope.h"
#include "app/screens/quran_reader_screen.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "fake_photo_library.h"
#include "qml_harness.h"
#include "reader_rig.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The parent hands this name to runChildSuite(), and SetUp() lets a test run only when an
// environment variable of this name has a value.
constexpr char kChildFlag[] = "VORLAN_READER_SHEETS_WINDOW";
const QString kShotsDir = test::artifactsDir(QStringLiteral("reader-sheets"));
// The child has to save each name once per theme, so a full run leaves 7 × 2 = 14 pictures, such
// as sheet-surah-dark.png. A name added here needs a matching save() call in a test below.
const char *const kShots[] = {"sheet-translation", "sheet-surah", "sheet-verse",      "sheet-script",
                              "sheet-share",       "share-saved", "share-save-failed"};

// The sheets need a real window, and keys reach only the active one, so they run in a second
// process of this program on an X server and a session bus of its own.
TEST(ReaderSheetsWindowShots, RunInARealWindowInBothThemes) {
    // Either one is enough, since xvfb-run can supply an X server where DISPLAY is unset.
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() &&
        qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "Neither xvfb-run nor a DISPLAY: the sheets' window screenshots need an X server.";
    // Pictures of an earlier run could otherwise satisfy the check at the end even if the child
    // saved nothing.
    QDir(kShotsDir).removeRecursively();
    // The filter names the fixture below, so the child runs its tests and not this one, which
    // would start yet another process.
    const test::ChildSuiteRun child =
        test::runChildSuite(kChildFlag, QStringLiteral("ReaderSheetsShotsChild.*"), true);
    ASSERT_TRUE(test::childSuitePassed(child));
    EXPECT_TRUE(test::shotsInBothThemes(kShotsDir, kShots));
}

class ReaderSheetsShotsChild : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture is part of the same program, so an ordinary run meets it too; skipping here
        // keeps the test bodies from running there.
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that ReaderSheetsWindowShots starts.";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QDir().mkpath(kShotsDir);
        rig = std::make_unique<test::ReaderRig>();
    }
    // GoogleTest calls this after a skipped SetUp() as well, when both pointers are null and
    // reset() does nothing. The window goes before the rig, so the QML is torn down while the rig
    // still stands.
    void TearDown() override {
        harness.reset();
        rig.reset();
    }

    // Theme and route are set before the QML is loaded, so the app comes up on the reader in the
    // right theme. A failed ASSERT only leaves this method, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void openApp(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        AppRouter::instance().go("/quran");
        harness = std::make_unique<test::QmlHarness>(QSize(1000, 900));
        ASSERT_NE(
            harness->loadInline("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: 1000; height: 900 }"),
            nullptr)
            << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        harness->view().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 3000));
        ASSERT_TRUE(test::waitUntil(
            [&] {
                // reader() is null until the screen item exists, so it is tested first. The two
                // lists are awaited as well because the sheets offer surahs and translations to
                // pick from.
                return reader() && reader()->hasReading() &&
                       AppScope::instance().quranReaderSurahsProvider().value() &&
                       AppScope::instance().quranEditionsProvider().value();
            },
            8s));
        test::spinFor(300ms);
    }
    // Looks the state up on every call. The result is tied to the present window's screen, so it
    // must not be used after harness.reset().
    QuranReaderScreenState *reader() {
        QQuickItem *screen = harness->find("quranReaderScreen");
        return screen ? screen->property("readerState").value<QuranReaderScreenState *>() : nullptr;
    }
    // Searches for a QObject, so it can also find objects that are not items.
    QObject *shell(const QString &name) { return harness->root()->findChild<QObject *>(name); }
    // Waits in two steps: the presenter has to name the sheet, then the QML object has to report
    // itself opened. The pause gives the picture time to settle before a screenshot.
    void expectOpen(const QString &sheetObject, const QString &sheet) {
        ASSERT_TRUE(test::waitUntil([&] { return reader()->sheets()->presenter()->sheet() == sheet; }, 8s));
        ASSERT_NE(shell(sheetObject), nullptr) << sheetObject.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return shell(sheetObject)->property("opened").toBool(); }, 3s));
        test::spinFor(350ms);
    }
    // The pause lets the window handle one key before the next: Tab has to move the focus before
    // Space can act on the tile.
    void key(Qt::Key k) {
        QTest::keyClick(&harness->view(), k);
        test::spinFor(40ms);
    }
    void save(const char *shot, const char *theme) {
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2-%3.png").arg(kShotsDir, shot, theme)));
    }

    // Declared before the harness and therefore destroyed after it, the same order as in
    // TearDown().
    std::unique_ptr<test::ReaderRig> rig;
    std::unique_ptr<test::QmlHarness> harness;
};

struct ThemeCase {
    ThemeMode mode;
    const char *name;
};
const ThemeCase kThemes[] = {{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}};

// The steps build on one another: the surah picked in the second sheet decides how many tiles the
// verse sheet shows.
TEST_F(ReaderSheetsShotsChild, EachSheetOpensFromTheReaderAndAppliesItsPick) {
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        ASSERT_NO_FATAL_FAILURE(openApp(theme.mode));
        QuranReaderScreenState *rs = reader();

        rs->openEditionSheet();
        expectOpen("editionSheet", "edition");
        EXPECT_GT(rs->sheets()->tileList().size(), 0);
        save("sheet-translation", theme.name);
        key(Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return !rs->sheets()->presenter()->isOpen(); }, 3s));

        rs->openSurahSheet();
        expectOpen("surahSheet", "surah");
        // The search field has the focus: typing filters, Tab reaches the one tile, Space picks it.
        for (const char c : std::string("yusuf"))
            QTest::keyClick(&harness->view(), c);
        // With more than one tile left, Tab and Space could pick another surah than 12.
        ASSERT_TRUE(test::waitUntil([&] { return rs->sheets()->tileList().size() == 1; }, 3s));
        test::spinFor(100ms);
        save("sheet-surah", theme.name);
        key(Qt::Key_Tab);
        key(Qt::Key_Space);
        ASSERT_TRUE(test::waitUntil([&] { return rs->currentSurah() == 12; }, 3s));

        rs->openVerseSheet();
        expectOpen("verseSheet", "verse");
        // Surah 12, picked just before, has 111 verses, and the list holds one tile more, 112 in
        // all.
        EXPECT_EQ(rs->sheets()->tileList().size(), 1 + 111);
        save("sheet-verse", theme.name);
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return rs->selectedVerse() == 1; }, 3s));

        rs->openScriptSheet();
        expectOpen("scriptSheet", "script");
        save("sheet-script", theme.name);
        key(Qt::Key_Tab);
        key(Qt::Key_Space);
        ASSERT_TRUE(test::waitUntil([&] { return rs->quranFont() == QuranFont::amiriQuran; }, 3s));

        rs->openVerseShareSheet(1);
        expectOpen("verseShareSheet", "share");
        // shareSheet() can still be null at first, so it is checked before its rendering state is
        // read.
        ASSERT_TRUE(test::waitUntil([&] { return rs->shareSheet() && !rs->shareSheet()->rendering(); }, 10s));
        EXPECT_FALSE(rs->shareSheet()->renderFailed());
        ASSERT_TRUE(test::waitUntil(
            [&] {
                QQuickItem *image = harness->find("sharePreviewImage");
                return image && image->isVisible();
            },
            5s));
        test::spinFor(200ms);
        save("sheet-share", theme.name);
        key(Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return rs->shareSheet() == nullptr; }, 3s));

        // The stored script outlives the window. Left at amiriQuran, the dark pass would find its
        // wait for that font met before a key was pressed. The call needs rs, so it comes before
        // the reset.
        test::runTask(rs->_setQuranFont(QuranFont::kfgqpcHafs));
        harness.reset();
    }
}

// What saving says is shown on the open share sheet, over it, where the user looks: the message's
// own panel is what the window shows at its place, not the sheet or the dimmed reader.
TEST_F(ReaderSheetsShotsChild, SavingSaysItsOutcomeOnTheOpenShareSheet) {
    test::ScopedPlugin<platform::PhotoLibrary, test::FakePhotoLibrary> library;
    test::TestGate failing;
    const struct {
        bool fails;
        const char *text;
    } cases[] = {{false, "Verse image saved to gallery."}, {true, "Could not save verse image."}};
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        ASSERT_NO_FATAL_FAILURE(openApp(theme.mode));
        QuranReaderScreenState *rs = reader();
        rs->openVerseShareSheet(1);
        expectOpen("verseShareSheet", "share");
        ASSERT_TRUE(test::waitUntil([&] { return rs->shareSheet() && rs->shareSheet()->canSave(); }, 10s));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            // Without a gate the fake lets the save succeed. The failing gate is failed before the
            // click, so the error is ready when the save reaches it.
            library->gate = c.fails ? &failing : nullptr;
            if (c.fails)
                failing.fail("no album");
            QQuickItem *button = harness->find("shareSaveButton");
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(test::waitUntil([&] { return button->isEnabled(); }, 5s));
            // For a button 120 by 40 at (400, 700) this gives (460, 720).
            const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            QTest::mouseClick(&harness->view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());

            QQuickItem *toast = harness->find("shareMessage");
            ASSERT_NE(toast, nullptr);
            // Full opacity matters for the colour check: during a fade the panel would be mixed
            // with what lies behind it.
            ASSERT_TRUE(test::waitUntil(
                [&] { return toast->property("text").toString() == c.text && toast->opacity() == 1.0; }, 5s));
            EXPECT_TRUE(shell("verseShareSheet")->property("opened").toBool());
            const QImage shot = harness->grab();
            // For a box 300 wide starting at x 350, the sample points below lie at x 364 and 636.
            // Scene points serve as image pixels, which holds at a device pixel ratio of 1.
            const QRectF box = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
            const QColor panel = toast->property("color").value<QColor>();
            // Inside the rounded corners, left of the centred text.
            for (const QPointF at : {box.topLeft() + QPointF(14, box.height() / 2),
                                     box.topRight() + QPointF(-14, box.height() / 2)}) {
                const QColor seen = shot.pixelColor(at.toPoint());
                // Against a panel of (32, 32, 32), a pixel of (35, 30, 36) differs by 3 + 2 + 4 =
                // 9 and passes; (40, 36, 33) differs by 13 and fails.
                EXPECT_LE(std::abs(seen.red() - panel.red()) + std::abs(seen.green() - panel.green()) +
                              std::abs(seen.blue() - panel.blue()),
                          12)
                    << seen.name().toStdString() << " for " << panel.name().toStdString();
            }
            save(c.fails ? "share-save-failed" : "share-saved", theme.name);
            // The next message waits for this one to go.
            ASSERT_TRUE(test::waitUntil([&] { return toast->opacity() == 0.0; }, 8s));
        }
        key(Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return rs->shareSheet() == nullptr; }, 3s));
        harness.reset();
    }
}

} // namespace
} // namespace vorlan
