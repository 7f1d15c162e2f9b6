/*
 * Runs the home screen in a real window and checks its pictures, the layout of its cards and what
 * the keyboard and the pointer can reach. The outer test empties the picture folder, starts the
 * fixture's tests in a second process by setting an environment flag, then looks for the files
 * they saved. In that process a rig supplies fake data and a harness holds the window, and results
 * are read from the screen's state object, from items found by name and from AppScope. The rig has
 * to be set up before the app opens, and the window goes before the rig. Fake loads can be held at
 * a gate or made to fail, so that one window can pass through loading, failed and loaded.
 */
#include "app/app_fonts.h"
#include "app/app_router.h"
#include "app/l10n/locale_controller.h"
#include "app/providers/app_scope.h"
#include "app/screens/home_screen.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "home_rig.h"
#include "qml_harness.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The name of the environment variable that tells the two processes apart. The fixture skips its
// tests while it is empty.
constexpr char kChildFlag[] = "VORLAN_HOME_WINDOW";
// Worked out separately in each process. The outer test finds the pictures only while both arrive
// at the same folder.
const QString kShotsDir = test::artifactsDir(QStringLiteral("home-screens"));
// These are the middle parts of the file names and must match what the child test passes to
// save(), such as "home-picker" for "picker".
const char *const kShots[] = {"loading", "failed", "loaded", "picker", "language"};

// The home screen in a real window: screenshots in both themes at a normal and a compact width,
// and a Tab walk. Keys reach only the active window, so it runs in a second process on an X
// server of its own.
TEST(HomeWindow, RunsInARealWindow) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    // Either one is enough: xvfb-run brings its own X server, and a DISPLAY means that one is
    // already there.
    if (xvfbRun.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "Neither xvfb-run nor a DISPLAY: the home window needs an X server.";
    // Pictures left by an earlier run would satisfy the checks below even if this run saved
    // nothing.
    QDir(kShotsDir).removeRecursively();
    const test::ChildSuiteRun child =
        test::runChildSuite(kChildFlag, QStringLiteral("HomeWindowChild.*"), true);
    // The 4 equals the number of HomeWindowChild tests below, so adding or removing one there
    // calls for a change here.
    ASSERT_TRUE(test::childSuitePassed(child, 4));
    // These two come from the reading direction test, which saves pictures only for the mirrored
    // layout, so they stand outside the grid below.
    for (const char *shot : {"home-rtl-loading-dark", "home-rtl-loaded-dark"})
        EXPECT_TRUE(QFile::exists(QStringLiteral("%1/%2.png").arg(kShotsDir, shot))) << shot;
    // Two themes, two widths and five shots make 20 files, for example
    // home-loading-normal-light.png.
    for (const char *theme : {"light", "dark"})
        for (const char *width : {"normal", "compact"})
            for (const char *shot : kShots) {
                // The order shot, width, theme has to agree with the suffix the child test builds.
                const QString file =
                    QStringLiteral("%1/home-%2-%3-%4.png").arg(kShotsDir, shot, width, theme);
                EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
            }
}

// The fixture for the window process. A test gets a new rig from SetUp, picks its theme and fake
// data, and only then calls openApp; the other helpers need the window which that opens.
class HomeWindowChild : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so an ordinary run of the whole binary
        // opens no window here. TearDown still runs and finds both pointers empty.
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that HomeWindow starts.";
        // Under a platform such as offscreen there would be no X window to activate, so the tests
        // stop here instead of failing later on focus.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        // The outer test has removed the folder, and QImage::save does not create missing folders.
        QDir().mkpath(kShotsDir);
        registerAppFonts();
        rig = std::make_unique<test::HomeRig>();
    }
    void TearDown() override {
        // The window goes first, because its screen still works on the fake data that the rig
        // supplies.
        harness.reset();
        rig.reset();
    }

    // Works before openApp as well as after it, since the mode is set through AppScope and not
    // through the window. The pause gives bindings time to follow.
    void useTheme(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        test::spinFor(150ms);
    }
    // Loads the whole app at the given width and returns once the home screen has its state
    // object. An ASSERT here leaves only this method, so a caller that must stop as well wraps the
    // call in ASSERT_NO_FATAL_FAILURE.
    void openApp(int width) {
        // The router is one shared instance and keeps its location when a window closes. The Tab
        // test, for one, ends on "/player".
        AppRouter::instance().go("/");
        harness = std::make_unique<test::QmlHarness>(QSize(width, 900));
        // The height is fixed at 900 here and in the harness size. The picker height and language
        // row checks below count on that number.
        const QByteArray qml =
            QStringLiteral("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: %1; height: 900 }")
                .arg(width)
                .toUtf8();
        ASSERT_NE(harness->loadInline(qml), nullptr) << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        // A first frame does not mean that the home screen has been built, so its state is waited
        // for separately.
        ASSERT_TRUE(test::waitUntil([&] { return state() != nullptr; }, 8s));
        test::spinFor(300ms);
    }
    // Looks the screen up anew at each call, so no pointer outlives a closed window. It gives null
    // until the screen exists; after openApp has succeeded the tests use the result without
    // checking.
    HomeScreenState *state() {
        QQuickItem *screen = harness->find("homeScreen");
        return screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
    }
    // Checks that an item exists, is visible and does not stick out at the left or right. Top and
    // bottom are not compared, so an item below the fold passes. Failures are not fatal, and a
    // loop over names reports each bad one.
    QQuickItem *expectShown(const QString &name) {
        QQuickItem *item = harness->find(name);
        EXPECT_NE(item, nullptr) << name.toStdString();
        if (!item)
            return nullptr;
        EXPECT_TRUE(item->isVisible()) << name.toStdString();
        // The item's own rectangle is moved into window coordinates, as its x and y are relative
        // to its parent only.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Half a pixel allows for fractional layout: at a width of 400 a right edge of 400.4
        // passes and 401 does not.
        EXPECT_LE(box.right(), harness->view().width() + 0.5) << name.toStdString();
        EXPECT_GE(box.left(), -0.5) << name.toStdString();
        return item;
    }
    // Waits a little so that running transitions can end, then writes the window to the picture
    // folder. The ".png" is added here, so callers pass the bare name.
    void save(const QString &file) {
        test::spinFor(350ms);
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2.png").arg(kShotsDir, file)));
    }
    // An empty result can mean that nothing has focus or that the focused item has no objectName.
    QString focused() {
        QQuickItem *item = harness->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Sends press and release, then lets the event loop run, since a key may move focus or have
    // new items made that the next check relies on.
    void press(Qt::Key key) {
        QTest::keyClick(&harness->view(), key);
        test::spinFor(40ms);
    }
    // All four loads share one gate, so a single open() lets them go together. The steps keep only
    // a pointer, so the gate has to live as long as a load may wait on it.
    void holdEverything(test::TestGate &gate) {
        for (test::FakeStep *step :
             {&rig->recitersStep, &rig->surahsStep, &rig->prayerStep, &rig->tafsirStep})
            step->gate = &gate;
    }
    // Sets the outcome of the four loads and takes the gate away, so later loads run straight
    // through. With false the failure is cleared and they succeed again.
    void setFailures(bool fail) {
        const QString sentence =
            QStringLiteral("You appear to be offline. Check your internet connection and try again.");
        for (test::FakeStep *step :
             {&rig->recitersStep, &rig->surahsStep, &rig->prayerStep, &rig->tafsirStep}) {
            step->gate = nullptr;
            step->failure = fail ? std::optional(sentence) : std::nullopt;
        }
    }

    // Every text of the card lies inside it, on the far side of its badge from where reading
    // starts: the badge leads at the left, or at the right when mirrored.
    void expectLaidOutInside(const char *cardName, const char *badgeName, bool badgeLeads, bool mirrored) {
        // Names the card in each failure below, as the checks run in a loop over cards.
        SCOPED_TRACE(cardName);
        QQuickItem *card = harness->find(QString::fromLatin1(cardName));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->isVisible());
        const auto inScene = [](const QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // The box is widened by half a pixel on each side so that rounding in the layout does not
        // count as sticking out.
        const QRectF box = inScene(card).adjusted(-0.5, -0.5, 0.5, 0.5);
        // The search stays inside this card because several cards use the name "cardBadge".
        // Without a badge name only the containment is checked.
        QQuickItem *badge = badgeName ? descendant(card, QString::fromLatin1(badgeName)) : nullptr;
        if (badgeName) {
            ASSERT_NE(badge, nullptr) << badgeName;
        }
        int texts = 0;
        // Visits the card's visible items depth first. It turns back at the badge, so text inside
        // the badge is not measured against the badge itself.
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item == badge)
                return;
            // QQuickText is a private Qt class, so the type is tested by its class name. Empty
            // texts are passed over because they show nothing.
            if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                ++texts;
                const QRectF text = inScene(item);
                const std::string what = item->property("text").toString().toStdString();
                EXPECT_GT(text.width(), 0) << what;
                EXPECT_TRUE(box.contains(text))
                    << what << " at " << text.x() << "," << text.y() << " " << text.width() << "x"
                    << text.height() << " outside " << box.x() << "," << box.y() << " " << box.width() << "x"
                    << box.height();
                if (badge) {
                    // Centres are compared, so a slight overlap does not decide the side. A
                    // leading badge wants its texts on the right in English (true != false) and on
                    // the left in Arabic (true != true); for prayerPanel, whose icon does not
                    // lead, it is the reverse.
                    const bool rightOfBadge = text.center().x() > inScene(badge).center().x();
                    EXPECT_EQ(rightOfBadge, badgeLeads != mirrored) << what;
                }
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(card);
        // Without this a card with no visible text would pass, since the walk would have checked
        // nothing.
        EXPECT_GT(texts, 0);
    }
    // Depth first: a child is compared before its own children, and the first match wins. The
    // starting item itself is not compared, and null means no match.
    static QQuickItem *descendant(QQuickItem *item, const QString &name) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = descendant(child, name))
                return found;
        }
        return nullptr;
    }

    // Declared before the harness, so even without TearDown the window would be destroyed first.
    std::unique_ptr<test::HomeRig> rig;
    std::unique_ptr<test::QmlHarness> harness;
};

// Takes each theme and width through loading, failed, loaded, picker and language in one window,
// saving a picture at each stop.
TEST_F(HomeWindowChild, TheCardsSheetsAndStatesInBothThemesAndWidths) {
    const struct {
        ThemeMode mode;
        const char *name;
    } themes[] = {{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}};
    // The compact field is what the header must report at that width: 400 is compact, 1000 is not.
    const struct {
        int pixels;
        const char *name;
        bool compact;
    } widths[] = {{1000, "normal", false}, {400, "compact", true}};
    for (const auto &theme : themes) {
        for (const auto &width : widths) {
            SCOPED_TRACE(std::string(theme.name) + " " + width.name);
            const QString suffix = QStringLiteral("-%1-%2").arg(width.name, theme.name);
            // Dropped before the new one is built. Assigning alone would have two rigs alive at
            // once while the second is constructed.
            rig.reset();
            rig = std::make_unique<test::HomeRig>();
            useTheme(theme.mode);
            test::TestGate held;
            // The gate has to be in place before the app opens, or the loads could finish before
            // the loading state is looked at.
            holdEverything(held);
            ASSERT_NO_FATAL_FAILURE(openApp(width.pixels));
            EXPECT_EQ(state()->header().compact, width.compact);
            EXPECT_EQ(state()->prayerState(), home::CardState::Loading);
            // Placeholders stand in for the held data, while the header buttons, the reflection
            // and library cards and the first chip are there without it.
            for (const char *name :
                 {"themeShortcut", "languageShortcut", "prayerPlaceholder", "reflectionCard",
                  "reciterLoading", "libraryCard", "juzChip_1", "surahLoading"})
                expectShown(QString::fromLatin1(name));
            save("home-loading" + suffix);

            // The failure is set before the gate opens, so the loads that are waiting end in it.
            // The other way round they could succeed.
            setFailures(true);
            held.open();
            ASSERT_TRUE(test::waitUntil([&] { return state()->prayerState() == home::CardState::Failed; }));
            test::spinFor(100ms);
            for (const char *name : {"prayerPlaceholder", "reciterError", "surahError"})
                expectShown(QString::fromLatin1(name));
            save("home-failed" + suffix);

            // With the failures cleared, a refresh in the same window must bring the screen from
            // failed to loaded.
            setFailures(false);
            test::runTask(state()->_refreshHome());
            ASSERT_TRUE(test::waitUntil([&] {
                return state()->prayerState() == home::CardState::Loaded &&
                       state()->reflectionState() == home::CardState::Loaded;
            }));
            // The reciter choice is not part of the two card states above, so it is waited for on
            // its own before the banner is looked for.
            ASSERT_TRUE(
                test::waitUntil([] { return AppScope::instance().selectedReciterProvider().has_value(); }));
            for (const char *name : {"prayerPanel", "prayerTimeline", "timelineChip_Asr", "reciterBanner",
                                     "surahTile_1", "playSurah_1"})
                expectShown(QString::fromLatin1(name));
            // The next prayer's chip is the wide one.
            EXPECT_GT(harness->require("timelineChip_Asr")->width(),
                      harness->require("timelineChip_Fajr")->width());
            save("home-loaded" + suffix);

            state()->openReciterPicker();
            ASSERT_TRUE(test::waitUntil([&] { return harness->findInWindow("pickerRow_basit") != nullptr; }));
            // Gives the panel time to come to rest, so that the height and the picture are not
            // taken in mid-opening.
            test::spinFor(400ms);
            // The panel is the search field's ancestor right below the overlay.
            QQuickItem *panel = harness->findInWindow("reciterSearch");
            ASSERT_NE(panel, nullptr);
            while (panel->parentItem() && panel->parentItem()->parentItem() != harness->view().contentItem())
                panel = panel->parentItem();
            // 78 percent of the 900 pixel window is 702, give or take one pixel.
            EXPECT_NEAR(panel->height(), 900 * 0.78, 1.0);
            save("home-picker" + suffix);
            state()->presenter()->dismiss();
            // The picker and the language sheet use the same presenter, so the first is given time
            // to go before the second opens.
            test::spinFor(300ms);

            state()->openLanguageSheet();
            ASSERT_TRUE(test::waitUntil([&] { return harness->findInWindow("languageRow_AR") != nullptr; }));
            test::spinFor(400ms);
            for (const char *row : {"languageRow_SYS", "languageRow_AR"}) {
                QQuickItem *item = harness->findInWindow(QString::fromLatin1(row));
                ASSERT_NE(item, nullptr) << row;
                const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                // Unlike expectShown this checks all four edges, because a sheet row that falls
                // outside the window's height could not be seen.
                EXPECT_TRUE(QRectF(0, 0, width.pixels, 900).contains(box)) << row;
            }
            save("home-language" + suffix);
            state()->presenter()->dismiss();
            test::spinFor(300ms);
            // Closes the window before the next pass replaces the rig it was opened on.
            harness.reset();
        }
    }
}

TEST_F(HomeWindowChild, EachCardKeepsItsTextsInsideInBothReadingDirections) {
    // A null badge means that only containment is checked. badgeLeads tells whether the badge
    // stands where reading starts.
    struct Card {
        const char *name;
        const char *badge;
        bool badgeLeads;
    };
    const Card whileLoading[] = {{"prayerPlaceholder", "cardBadge", true},
                                 {"reflectionCard", "cardBadge", true},
                                 {"libraryCard", "cardBadge", true}};
    const Card loaded[] = {{"prayerPanel", "prayerSceneIcon", false}, {"prayerTimeline", nullptr, true},
                           {"reflectionCard", "cardBadge", true},     {"reciterBanner", "cardBadge", true},
                           {"libraryCard", "cardBadge", true},        {"surahTile_1", "cardBadge", true}};
    const struct {
        const char *locale;
        bool mirrored;
    } directions[] = {{"en", false}, {"ar", true}};
    for (const auto &direction : directions) {
        SCOPED_TRACE(direction.locale);
        rig.reset();
        rig = std::make_unique<test::HomeRig>();
        // The language goes in after the new rig and before the window, so the app is built in
        // that reading direction from the start.
        test::runTask(
            AppScope::instance().localeProvider()->setLocale(QLocale(QString::fromLatin1(direction.locale))));
        useTheme(ThemeMode::Dark);
        test::TestGate held;
        holdEverything(held);
        ASSERT_NO_FATAL_FAILURE(openApp(1000));
        // The header mirrors already; it shows the direction took hold.
        const auto x = [&](const char *name) { return harness->require(name)->mapToScene({0, 0}).x(); };
        // In English the buttons lie to the right of the wordmark, so the comparison is false;
        // mirrored it is true. If the direction did not take hold, the card checks below would
        // mean nothing, hence the ASSERT.
        ASSERT_EQ(x("headerButtons") < x("homeWordmark"), direction.mirrored);
        for (const Card &card : whileLoading)
            expectLaidOutInside(card.name, card.badge, card.badgeLeads, direction.mirrored);
        if (direction.mirrored)
            save("home-rtl-loading-dark");

        held.open();
        // These parts can become ready at different moments, so all four are waited for before any
        // card is measured.
        ASSERT_TRUE(test::waitUntil([&] {
            return state()->prayerState() == home::CardState::Loaded &&
                   state()->reflectionState() == home::CardState::Loaded && state()->showBanner() &&
                   harness->find("surahTile_1") != nullptr;
        }));
        test::spinFor(200ms);
        for (const Card &card : loaded)
            expectLaidOutInside(card.name, card.badge, card.badgeLeads, direction.mirrored);
        if (direction.mirrored)
            save("home-rtl-loaded-dark");
        harness.reset();
    }
}

// Walks the screen by keyboard alone in both directions, then works the theme button, language
// sheet, reciter picker and play buttons. The steps build on one another: the reciter chosen in
// the picker decides what the play buttons do at the end.
TEST_F(HomeWindowChild, TabReachesAndWorksEachControl) {
    // Enough surahs that most rows lie below the fold.
    for (int number = 37; number <= 46; ++number)
        rig->surahList << Surah(number, QStringLiteral("سورة"), QStringLiteral("Surah %1").arg(number),
                                QStringLiteral("Meaning"), 10, 23, QStringLiteral("meccan"));
    useTheme(ThemeMode::Light);
    ASSERT_NO_FATAL_FAILURE(openApp(1000));
    // The row count is compared with the fake list, added surahs included, so the walk does not
    // start on a partly filled list.
    ASSERT_TRUE(test::waitUntil(
        [&] { return state()->showBanner() && state()->surahRows()->count() == rig->surahList.size(); }));
    test::spinFor(200ms);
    harness->view().requestActivate();
    // The window system grants activation in its own time, so this waits up to three seconds for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 3000));

    // Back from the first surah to the last chip, which is made only as Backtab reaches its place.
    harness->require("surahTile_1")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "juzChip_30");
    // Puts focus on the window's root item, so that the Tab walk starts from the top and not from
    // the last chip.
    harness->view().contentItem()->forceActiveFocus();

    const QStringList expected{"themeShortcut", "languageShortcut", "quickActionsButton",
                               "prayerCard",    "reflectionCard",   "reciterBanner",
                               "libraryCard",   "juzChip_1",        "juzChip_2"};
    // walked is compared with the expected order; seen keeps each stop from the first key on, to
    // explain a failure.
    QStringList walked, seen;
    for (int i = 0; i < 60 && walked.size() < expected.size(); ++i) {
        press(Qt::Key_Tab);
        const QString name = focused();
        seen << name;
        // Stops before the theme button are ignored. After it each stop counts, so a stray one
        // shifts the rest and fails the comparison.
        if (walked.isEmpty() && name != expected.first())
            continue;
        walked << name;
    }
    EXPECT_EQ(walked.join(' ').toStdString(), expected.join(' ').toStdString())
        << "focus went " << seen.join(' ').toStdString();
    // Every chip in its turn, those made only as Tab reaches them too; then the surah rows and
    // their play buttons.
    QStringList chips{focused()};
    // Starts from juzChip_2, where the walk above ended, so the list to compare with runs from 2
    // to 30. The limit of 40 ends the loop if focus never reaches the first surah.
    for (int i = 0; i < 40 && focused() != "surahTile_1"; ++i) {
        press(Qt::Key_Tab);
        if (focused().startsWith("juzChip_"))
            chips << focused();
    }
    ASSERT_EQ(focused(), "surahTile_1");
    QStringList everyChip;
    for (int juz = 2; juz <= 30; ++juz)
        everyChip << QStringLiteral("juzChip_%1").arg(juz);
    EXPECT_EQ(chips.join(' ').toStdString(), everyChip.join(' ').toStdString());
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "playSurah_1");
    // On through the rows below the fold in the list's order, which is not the order the list
    // makes them and takes them back from its pool in.
    QStringList rows, expectedRows;
    // The list shows 1, 2, 36 and then the added 37 onwards. Surah 1 has been passed, and each row
    // takes two stops, its tile and its play button.
    for (int surah : {2, 36, 37, 38, 39, 40, 41}) {
        const QString tile = QStringLiteral("surahTile_%1").arg(surah);
        expectedRows << tile << QStringLiteral("playSurah_%1").arg(surah);
        // Rows are made as the list scrolls, so the next one must exist before Tab can land on it.
        EXPECT_TRUE(test::waitUntil([&] { return harness->find(tile) != nullptr; })) << tile.toStdString();
        press(Qt::Key_Tab);
        rows << focused();
        press(Qt::Key_Tab);
        rows << focused();
    }
    EXPECT_EQ(rows.join(' ').toStdString(), expectedRows.join(' ').toStdString());

    // Back to the top: Space works the theme button.
    for (int i = 0; i < 80 && focused() != "themeShortcut"; ++i)
        press(Qt::Key_Backtab);
    // From playSurah_41 the way back is 52 presses if only the named controls take focus: 15 to
    // the first tile, 30 through the chips and 7 through the header and cards. The limit of 80
    // leaves room.
    ASSERT_EQ(focused(), "themeShortcut");
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil(
        [] { return AppScope::instance().themeModeProvider()->themeMode() == ThemeMode::Dark; }));

    // Enter opens the language sheet on its first row; Tab and Space choose English.
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "languageShortcut");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "languageRow_SYS"; })) << focused().toStdString();
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "languageRow_EN");
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return !state()->presenter()->isOpen(); }));
    EXPECT_EQ(state()->languageCode(), "EN");

    // The banner opens the picker on its search field; a typed search and Space on the row choose.
    QQuickItem *banner = harness->find("reciterBanner");
    // Focus is given directly with the Tab reason, as if the key had brought it there, which saves
    // walking down again.
    banner->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "reciterSearch"; })) << focused().toStdString();
    for (char c : std::string("basit"))
        QTest::keyClick(&harness->view(), c);
    // Waits until the search has narrowed the list to one row, so the next Tab can only reach that
    // row.
    ASSERT_TRUE(test::waitUntil([&] { return state()->pickerRows()->count() == 1; }));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "pickerRow_basit");
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return !state()->presenter()->isOpen(); }));
    EXPECT_EQ(AppScope::instance().selectedReciterProvider()->id(), "basit");

    // A play button with a reciter that lacks the surah shows the message and stays.
    QQuickItem *play = harness->find("playSurah_2");
    ASSERT_NE(play, nullptr);
    play->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(AppRouter::instance().location(), "/");
    // One that has it plays and opens the player.
    harness->require("playSurah_1")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    // The whole list is compared, so this also shows that the press on surah 2 played nothing.
    EXPECT_EQ(rig->plays, QStringList{"1 by basit"});
    EXPECT_TRUE(test::waitUntil([] { return AppRouter::instance().location() == "/player"; }));
}

// Resting the pointer on a header button shows its name in a tooltip, which goes when the pointer
// leaves; the tooltip's parts are made at the first rest, not with the screen.
TEST_F(HomeWindowChild, TheHeaderButtonsNameThemselvesInATooltip) {
    useTheme(ThemeMode::Dark);
    openApp(1000);
    // Looks through the whole window for a visible text equal to the label. The button's own
    // subtree is left out, so a caption inside it does not count as a tooltip.
    const auto tipShowing = [&](QQuickItem *button, const QString &text) {
        const std::function<bool(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item == button)
                return false;
            if (item->inherits("QQuickText") && item->property("text").toString() == text)
                return true;
            // Kept in a variable because childItems() returns a new list at each call, and begin
            // and end must come from the same one.
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.begin(), children.end(), walk);
        };
        return walk(harness->view().contentItem());
    };
    for (const char *name : {"themeShortcut", "languageShortcut", "quickActionsButton"}) {
        SCOPED_TRACE(name);
        QQuickItem *button = harness->find(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        const QString text = button->property("label").toString();
        // An empty label would match any visible blank text and make the checks below meaningless.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(tipShowing(button, text));
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseMove(&harness->view(), centre.toPoint());
        EXPECT_TRUE(test::waitUntil([&] { return tipShowing(button, text); }));
        // The lower left corner, 5 pixels in: still inside the window but far from the header, so
        // the pointer leaves the button.
        QTest::mouseMove(&harness->view(), QPoint(5, harness->view().height() - 5));
        EXPECT_TRUE(test::waitUntil([&] { return !tipShowing(button, text); }));
    }
}

} // namespace
} // namespace vorlan
