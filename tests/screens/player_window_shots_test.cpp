/*
 * Photographs the player's pages in a real X window and checks their layout, using two processes.
 * PlayerWindowShots starts the same program again for the PlayerShotsChild tests, then checks that
 * they passed and left their pictures. In that second process each test opens the whole app
 * through QmlHarness, with fake audio, backend and preferences, and a local HTTP server for verse
 * timings. Tests steer through AppRouter and mouse clicks, and wait on QML properties before they
 * measure or save. The app's singletons outlive a test, so each round closes its window, then its
 * player, and starts again from home.
 */
#include "app/app.h"
#include "app/app_fonts.h"
#include "app/app_router.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/providers/player_spotlight_provider.h"
#include "app/services/api_service.h"
#include "app/services/offline_reading_store.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "fake_audio_player.h"
#include "fake_http_server.h"
#include "fake_preference_store.h"
#include "host/window_frame.h"
#include "private_session_bus.h"
#include "qml_harness.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"
#include "tests/support/fake_player_backend.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// An environment variable that marks the window process. SetUp skips a test where it is missing,
// so the child tests do nothing in an ordinary run of the program.
constexpr char kChildFlag[] = "VORLAN_PLAYER_SHOTS_WINDOW";
// Both processes use this directory: the first one empties it, the second fills it, and the first
// then looks for the pictures.
const QString kShotsDir = test::artifactsDir(QStringLiteral("player-screens"));

// The screenshots need a real window, so they run in a second process of this program on the
// X display; the first one only starts it and reads its verdict.
TEST(PlayerWindowShots, RunInARealWindowInBothThemes) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "No DISPLAY is set: the player's window screenshots need an X server "
                        "(make test runs the tests under xvfb-run).";
    // Emptied before the window process starts, so a picture from an earlier run cannot pass for a
    // new one.
    QDir(kShotsDir).removeRecursively();
    // A bus of its own: the window process never meets another test's peers.
    const test::ChildSuiteRun child = test::runChildSuite(kChildFlag, QStringLiteral("PlayerShotsChild.*"));
    ASSERT_TRUE(test::childSuitePassed(child));
    // Names without the theme ending that save() adds. The right-to-left picture is taken in the
    // dark theme alone, so it is checked separately below.
    const char *const shots[] = {"player-screen",   "player-screen-lower", "player-options",
                                 "now-playing-bar", "player-empty",        "player-error"};
    EXPECT_TRUE(test::shotsInBothThemes(kShotsDir, shots));
    EXPECT_TRUE(QFile::exists(kShotsDir + "/player-screen-rtl-dark.png"));
}

// The spotlight reads the built-in reading and this server's timings. Server and client stay for
// the whole window process: a request still running when a test ends must find them alive.
ApiService &timingsBackend() {
    // Built on the first call and held by pointer, so no destructor runs at exit either. The
    // canned answers are registered before the client is made.
    static test::FakeHttpServer *server = [] {
        auto *s = new test::FakeHttpServer;
        // Seven verses without a gap from 0 to 47 s. A position of 8400 ms falls into verse 2,
        // which runs from 6000 to 12000.
        s->on("GET", "/api/v1/audio/chapter-timings/afs/1",
              test::FakeResponse::json(200, R"({"compatible": true, "verses": [
                  {"verseNumber": 1, "fromMs": 0, "toMs": 6000}, {"verseNumber": 2, "fromMs": 6000, "toMs": 12000},
                  {"verseNumber": 3, "fromMs": 12000, "toMs": 18000}, {"verseNumber": 4, "fromMs": 18000, "toMs": 24000},
                  {"verseNumber": 5, "fromMs": 24000, "toMs": 30000}, {"verseNumber": 6, "fromMs": 30000, "toMs": 38000},
                  {"verseNumber": 7, "fromMs": 38000, "toMs": 47000}]})"));
        // Two verses of exactly 20 s each. The test of the enlarged word counts on that length
        // when it turns a word's number into a position.
        s->on("GET", "/api/v1/audio/chapter-timings/afs/6",
              test::FakeResponse::json(200, R"({"compatible": true, "verses": [
                  {"verseNumber": 1, "fromMs": 0, "toMs": 20000}, {"verseNumber": 2, "fromMs": 20000, "toMs": 40000}]})"));
        return s;
    }();
    static ApiService *api = new ApiService(server->baseUrl().toString());
    return *api;
}

// Gives each test its own fakes and a new player inside the process-wide AppScope. The player is
// handed the address of a member of this fixture, so it must be gone before the fixture is.
class PlayerShotsChild : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but GoogleTest still calls TearDown,
        // which therefore checks the flag again before it touches anything.
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that PlayerWindowShots starts.";
        // xcb is Qt's X11 platform. On another one, such as offscreen, the pictures would not come
        // from a real X window.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QDir().mkpath(kShotsDir);
        registerAppFonts();
        // Fixes the language before refresh() is called, so the texts and the layout direction do
        // not depend on the machine.
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().refresh();
        OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());

        // The lambda keeps only this pointer, which stays valid because timingsBackend() never
        // deletes its client.
        ApiService *client = &timingsBackend();
        PlayerSpotlightDataFamily::resetInstanceForTests(
            [client] { return SpotlightSources::live(*client); });

        AppScope::resetInstanceForTests();
        // The scope takes ownership of the notifier, but the audio player stays a member of this
        // fixture and is only lent.
        AppScope::instance().setPlayerForTests(
            std::make_unique<PlayerNotifier>(backend.services(), &audio, nullptr));
    }
    void TearDown() override {
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            return;
        // The order matters: the window goes first, since its QML uses the player, and then the
        // scope is reset, so that the player goes before the fixture's audio and backend.
        harness.reset();
        AppScope::resetInstanceForTests();
        PlayerSpotlightDataFamily::resetInstanceForTests();
        OfflineReadingStore::instance().setSupportDirectoryForTesting({});
        // The language is process-wide, and the right-to-left test sets it to Arabic; without this
        // the next test would open mirrored.
        AppLanguage::instance().setUserLocale(std::nullopt);
        setSystemPreferredLanguagesForTesting(std::nullopt);
    }

    // Asks the scope on each call instead of keeping a pointer, because SetUp installs a new
    // notifier for every test.
    PlayerNotifier *player() { return AppScope::instance().playerProvider(); }

    void useTheme(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        test::spinFor(250ms); // the theme change animates
    }

    // An ASSERT in a helper returns from the helper alone, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The loops reset harness before they come back here,
    // so the old window is gone before a new one is built.
    void openApp(QSize size = QSize(1180, 900)) {
        harness = std::make_unique<test::QmlHarness>(size);
        ASSERT_NE(harness->loadInline(QStringLiteral("import QtQuick\nimport Vorlan\n"
                                                     "QuranPlayerApp { width: %1; height: %2 }")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .toUtf8()),
                  nullptr)
            << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        // Keys reach the focused item only in the active window.
        harness->view().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 3000));
    }

    // Plays Al-Fatihah from its last verse, a little before its middle.
    void playFatihah() {
        // The key joins the reciter's id and the surah's number with a colon, matching the reciter
        // "afs" and surah 1 made below.
        backend.playlists.insert("afs:1", test::FakePlayerBackend::madeUpPlaylist("afs", 1));
        // With 21 s, the position of 8.4 s reported below is a progress of 0.4.
        audio.durationOnLoad = 21s;
        const Surah fatihah(1, QStringLiteral(u"الفاتحة"), QStringLiteral("Al-Fatihah"),
                            QStringLiteral("The Opening"), 7, 1, QStringLiteral("meccan"));
        const Reciter reciter(QStringLiteral("afs"), QStringLiteral("Mishary Rashid Alafasy"), QString(),
                              QStringLiteral("Kuwait"), std::nullopt, QStringLiteral("Murattal"), true, true,
                              std::nullopt);
        // Runs the load to its end first, so the reports that follow apply to the loaded verse.
        test::runTask(player()->playFromVerse(fatihah, reciter, 7));
        audio.reportPosition(8400ms);
        audio.reportBuffered(15s);
        audio.reportPlaying(true);
    }

    // Null when there is no such item, which lets a wait ask again until QML has created it.
    QQuickItem *find(const QString &name) { return harness->find(name); }

    // Sends the click to the window at the item's middle, not to the item itself. Anything lying
    // on top would therefore receive it, as with a real pointer.
    void click(const QString &name) {
        QQuickItem *item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // All of the item lies in the part of the page the scroller shows.
    bool inView(const QString &name) {
        harness->grab(); // lays out and draws what is pending
        QQuickItem *item = find(name);
        QQuickItem *scroller = find("playerScroller");
        if (!item || !scroller || !item->isVisible() || item->height() <= 0)
            return false;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF view = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        // Both checks are needed: if the scroller reached past the window's edge, an item in its
        // hidden part would still lie inside the scroller.
        return view.contains(box) && QRectF(QPointF(), harness->view().size()).contains(view);
    }

    // The item is drawn, and all of it lies inside the window.
    void expectShownInside(const QString &name) {
        QQuickItem *item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(item->isVisible()) << name.toStdString();
        EXPECT_GT(item->width(), 0) << name.toStdString();
        // Mapped through the scene, so that the offsets and scales of all parents count.
        const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF window(0, 0, harness->view().width(), harness->view().height());
        EXPECT_TRUE(window.contains(inScene))
            << name.toStdString() << " at " << inScene.x() << "," << inScene.y() << " " << inScene.width()
            << "x" << inScene.height();
    }

    void save(const QString &shot, const char *theme) {
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        // The picture is in device pixels and the view's size in logical ones, hence the ratio.
        EXPECT_EQ(image.size(), harness->view().size() * harness->view().devicePixelRatio());
        // Gives names such as player-empty-dark.png. All three parts go into one arg() call, so a
        // percent sign in the directory is not taken for a placeholder.
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2-%3.png").arg(kShotsDir, shot, theme)));
    }

    // Expects the router to have been at home: depth 2 is then the player above the home page. The
    // stack is busy while its transition runs, and positions measured or clicked during it would
    // be wrong.
    void waitForPlayerPage() {
        QQuickItem *rootStack = find("rootStack");
        ASSERT_NE(rootStack, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return rootStack->property("depth").toInt() == 2; }));
        ASSERT_TRUE(test::waitUntil([&] { return !rootStack->property("busy").toBool(); }));
        test::spinFor(150ms);
    }

    test::TempDir dir;
    // Stands in for the platform's preference store, so setting the theme does not write to the
    // user's own settings.
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    test::FakePlayerBackend backend;
    test::FakeAudioPlayer audio;
    std::unique_ptr<test::QmlHarness> harness;
};

// The X screen the tests run on (xvfb-run -s "-screen 0 1920x1080x24").
QSize harnessScreenSize() {
    // The available size leaves out any room that panels reserve. The fixed size is used only if
    // Qt reports no screen.
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                            : QSize(1920, 1080);
}

// Pairs the mode to set with the word used in picture names and in the trace of a failure.
struct ThemeCase {
    ThemeMode mode;
    const char *name;
};
const ThemeCase kThemes[] = {{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}};

TEST_F(PlayerShotsChild, TheBarSitsAboveTheDockAndOpensThePlayer) {
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        // The router outlives the window, and the round before ended on the player page, so each
        // round returns to home before the app opens.
        AppRouter::instance().go("/");
        useTheme(theme.mode);
        ASSERT_NO_FATAL_FAILURE(openApp());
        EXPECT_EQ(harness->find("nowPlayingBar"), nullptr) << "nothing loaded, yet the bar is made";
        EXPECT_EQ(harness->require("nowPlayingSlot")->height(), 0);

        playFatihah();
        ASSERT_TRUE(test::waitUntil([&] {
            const QQuickItem *bar = harness->find("nowPlayingBar");
            return bar && bar->isVisible();
        }));
        // The bar counts as visible as soon as it is switched on; the pause lets it come to rest
        // before it is measured.
        test::spinFor(300ms);
        for (const char *control : {"nowPlayingBar", "nowPlayingTitle", "barPrevious", "barPlayPause",
                                    "barNext", "barClose", "surahIdBadge", "dock"})
            expectShownInside(control);
        // Only the top edges of the bar and the dock are compared, so rectangles one unit high are
        // enough.
        const QRectF bar = harness->require("nowPlayingBar")
                               ->mapRectToScene(QRectF(0, 0, harness->require("nowPlayingBar")->width(), 1));
        const QRectF dock = harness->require("dock")->mapRectToScene(QRectF(0, 0, 1, 1));
        EXPECT_LT(bar.y(), dock.y()) << "the bar stands above the dock";
        EXPECT_LE(harness->require("nowPlayingBar")->width(), 860);
        save("now-playing-bar", theme.name);

        // A tap on the bar (not on a control) opens the player screen.
        QQuickItem *title = find("nowPlayingTitle");
        const QPointF spot = title->mapToScene(QPointF(title->width() / 2, title->height() / 2));
        QTest::mouseClick(&harness->view(), Qt::LeftButton, Qt::NoModifier, spot.toPoint());
        ASSERT_NO_FATAL_FAILURE(waitForPlayerPage());
        EXPECT_EQ(AppRouter::instance().location(), "/player");
        harness.reset();
        // Unloads the item once the window is gone, so the next theme again starts without a bar,
        // as the check at the top of the loop needs.
        test::runTask(player()->closePlayer());
    }
}

TEST_F(PlayerShotsChild, ThePlayerScreenShowsItsControlsInsideTheWindow) {
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        AppRouter::instance().go("/");
        useTheme(theme.mode);
        ASSERT_NO_FATAL_FAILURE(openApp());

        // Nothing is loaded yet, so this first visit shows the empty page with its button to go
        // back.
        AppRouter::instance().push("/player");
        ASSERT_NO_FATAL_FAILURE(waitForPlayerPage());
        expectShownInside("goBackButton");
        save("player-empty", theme.name);
        AppRouter::instance().pop();
        // Waits until the empty page has left the stack; otherwise the next waitForPlayerPage
        // could find depth 2 while that page is still there.
        ASSERT_TRUE(
            test::waitUntil([&] { return harness->require("rootStack")->property("depth").toInt() == 1; }));

        playFatihah();
        AppRouter::instance().push("/player");
        ASSERT_NO_FATAL_FAILURE(waitForPlayerPage());
        // The words may not exist until their data has loaded, so each poll looks them up anew
        // instead of keeping a pointer.
        ASSERT_TRUE(
            test::waitUntil([&] { return find("spotlightWords") && find("spotlightWords")->isVisible(); }));
        test::spinFor(400ms);
        for (const char *control :
             {"collapsePlayer", "playerOptions", "heroPanel", "heroPlayOrb", "playerSpotlight",
              "modeSwitchChip", "offlineSaveControl", "positionSlider", "elapsedTime", "totalTime",
              "repeatVerseToggle", "previousTrack", "playPauseButton", "nextTrack", "loopToggle"})
            expectShownInside(control);
        save("player-screen", theme.name);

        // The rest of the page: queue, speed, jump chips and the error box.
        QQuickItem *scroller = find("playerScroller");
        ASSERT_NE(scroller, nullptr);
        // The furthest the page can scroll: the height of its content less the height that is
        // shown.
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        EXPECT_GT(end, 0) << "the page scrolls";
        scroller->setProperty("contentY", end);
        test::spinFor(200ms);
        save("player-screen-lower", theme.name);
        // Back to the top, so the clicks that follow find the page as it was first laid out.
        scroller->setProperty("contentY", 0);

        // The options sheet.
        QQuickItem *options = find("playerOptions");
        const QPointF centre = options->mapToScene(QPointF(options->width() / 2, options->height() / 2));
        QTest::mouseClick(&harness->view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        test::spinFor(450ms);
        save("player-options", theme.name);
        QTest::keyClick(&harness->view(), Qt::Key_Escape);
        test::spinFor(300ms);

        // The mode chip switches to the whole surah, whose verse the timings give.
        QObject *sheet = harness->root()->findChild<QObject *>("playerOptionsSheet");
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(sheet->property("visible").toBool()) << "Escape closes the options";
        QQuickItem *chip = find("modeSwitchChip");
        const QPointF chipCentre = chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2));
        QTest::mouseClick(&harness->view(), Qt::LeftButton, Qt::NoModifier, chipCentre.toPoint());
        ASSERT_TRUE(test::waitUntil([&] { return player()->state().nowPlaying()->isFullSurahMode(); }));
        // The switch loads another stream, so the position is reported again. In the server's
        // timings 8400 ms lies in verse 2 of the surah.
        audio.reportPosition(8400ms);
        ASSERT_TRUE(
            test::waitUntil([&] { return find("spotlightWords") && find("spotlightWords")->isVisible(); }));
        test::spinFor(400ms);
        EXPECT_FALSE(harness->require("jumpCard")->isVisible());
        save("player-screen-full", theme.name);

        harness.reset();
        test::runTask(player()->closePlayer());
    }
}

// A failed load is said where the user looks, whether the user moved on or playback did, at the
// window's smallest size.
TEST_F(PlayerShotsChild, AFailedLoadIsBroughtIntoView) {
    for (const ThemeCase &theme : kThemes) {
        // The same failure is reached in two ways: by the next button, and by playback that ends
        // and moves on alone.
        for (const bool byItself : {false, true}) {
            SCOPED_TRACE(std::string(theme.name) + (byItself ? ", moving on by itself" : ", next tapped"));
            AppRouter::instance().go("/");
            useTheme(theme.mode);
            ASSERT_NO_FATAL_FAILURE(openApp(host::kMinimumWindowSize));
            playFatihah(); // its last verse: next is Al-Baqarah
            AppRouter::instance().push("/player");
            ASSERT_NO_FATAL_FAILURE(waitForPlayerPage());
            ASSERT_FALSE(inView("playerErrorBox"));

            // Set only after Al-Fatihah has loaded, so the failure strikes the load of the next
            // surah.
            audio.loadFailures = {QStringLiteral("resource")};
            if (byItself)
                audio.complete();
            else
                click("nextTrack");
            ASSERT_TRUE(test::waitUntil([&] { return inView("playerErrorBox"); }))
                << "the error box is out of sight";
            // The page above settles once the new surah's verse card has loaded; the box stays.
            QObject *spot = harness->require("playerSpotlight")->property("spotlight").value<QObject *>();
            // The card may show the new verse word by word or as a whole text, and either will do.
            // Its height can change as it loads, which is why the error box is checked a second
            // time afterwards.
            ASSERT_TRUE(test::waitUntil([&] {
                return spot->property("verseNumber").toInt() == 1 && find("spotlightWords") &&
                       (find("spotlightWords")->isVisible() ||
                        harness->require("spotlightWholeText")->isVisible());
            }));
            ASSERT_TRUE(test::waitUntil([&] { return inView("playerErrorBox"); }))
                << "the error box went out of sight";
            // The player has moved on to surah 2 although its audio failed to load, so the error
            // belongs to the new surah.
            EXPECT_EQ(player()->state().nowPlaying()->surah().id(), 2);
            const QString shown = harness->require("playerErrorText")->property("text").toString();
            EXPECT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown, player()->state().error().value_or(QString()));
            // Both ways would save under the same name, so just one of them takes the picture.
            if (byItself)
                save("player-error", theme.name);
            harness.reset();
            test::runTask(player()->closePlayer());
        }
    }
}

// The columns of `area` where `shot` differs from `bare`: the ink of what only `shot` draws.
std::optional<std::pair<int, int>> inkColumns(const QImage &bare, const QImage &shot, const QRect &area) {
    std::optional<std::pair<int, int>> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor a = bare.pixelColor(x, y);
            const QColor b = shot.pixelColor(x, y);
            // Adds up the differences in red, green and blue and ignores a sum below 24, so faint
            // smoothing at a glyph's edge is not ink. A change of 7 in each channel gives 21 and
            // is skipped; 8 in each gives 24 and counts.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) <
                24)
                continue;
            // The first inked column sets both ends and later ones widen the range: ink in columns
            // 10, 11 and 15 gives {10, 15}. Gaps inside a word do not split it.
            columns = columns ? std::pair{std::min(columns->first, x), std::max(columns->second, x)}
                              : std::pair{x, x};
            // One inked pixel is enough for a column, so the rest of it need not be read.
            break;
        }
    }
    // Stays empty when the two pictures agree over the whole area.
    return columns;
}

// In whole-surah mode, at every word of verses whose words carry long tails and marks, the painted
// enlarged word keeps clear of the painted words beside it, at the window's smallest size and at
// the screen's full size.
TEST_F(PlayerShotsChild, TheSpotlightsEnlargedWordKeepsClearOfItsNeighbours) {
    const Surah anam(6, QStringLiteral(u"الأنعام"), QStringLiteral("Al-An'am"), QStringLiteral("The Cattle"),
                     165, 7, QStringLiteral("meccan"));
    const Reciter reciter(QStringLiteral("afs"), QStringLiteral("Mishary Rashid Alafasy"), QString(),
                          QStringLiteral("Kuwait"), std::nullopt, QStringLiteral("Murattal"), true, true,
                          std::nullopt);
    const QSize screen = harnessScreenSize();
    for (const QSize size : {host::kMinimumWindowSize, screen}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        AppRouter::instance().go("/");
        useTheme(ThemeMode::Dark);
        ASSERT_NO_FATAL_FAILURE(openApp(size));
        // Long enough to hold both timed verses, which end at 40 s.
        audio.durationOnLoad = 60s;
        test::runTask(player()->playSurah(anam, reciter));
        AppRouter::instance().push("/player");
        ASSERT_NO_FATAL_FAILURE(waitForPlayerPage());
        // The timings give each of the first two verses 20 s.
        for (const int verse : {1, 2}) {
            SCOPED_TRACE(verse);
            // Verse 1 starts at 0 and verse 2 at 20000 ms. The report below adds 10 ms, to land
            // inside the verse and not on its border.
            const qint64 verseStart = 20000 * (verse - 1);
            audio.reportPosition(std::chrono::milliseconds(verseStart + 10));
            // Filled in by the wait below, which captures it by reference; the words lambda then
            // reads the row's children through it.
            QQuickItem *row = nullptr;
            QObject *spot = harness->require("playerSpotlight")->property("spotlight").value<QObject *>();
            ASSERT_TRUE(test::waitUntil([&] {
                row = find("spotlightWords");
                return row && row->isVisible() && spot->property("verseNumber").toInt() == verse;
            }));
            const auto words = [&] {
                QList<QQuickItem *> texts;
                // Children of other types may sit in the row as well, so only text items are
                // taken. Their order has to be the reading order, because the last check compares
                // each word with the one before it.
                for (QQuickItem *child : row->childItems())
                    if (child->inherits("QQuickText"))
                        texts.append(child);
                return texts;
            };
            // Counted from the verse's text and not from the row, since the row need not hold all
            // of the verse's words at once.
            const int count = spot->property("text")
                                  .toString()
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                                  .size();
            ASSERT_GE(count, 6);
            for (int word = 0; word < count; ++word) {
                SCOPED_TRACE(word);
                // Aims at the middle of the word's even share of the 20 s. In a verse of 10 words,
                // word 0 gives 20000 * 1 / 20 = 1000 ms and word 1 gives 3000 ms.
                audio.reportPosition(
                    std::chrono::milliseconds(verseStart + 20000 * (2 * word + 1) / (2 * count)));
                // The new row has faded in.
                ASSERT_TRUE(test::waitUntil([&] {
                    const QList<QQuickItem *> texts = words();
                    // A row that is still fading or growing would give ink that is too faint or in
                    // the wrong place, so both values must have reached 1.
                    return row->opacity() == 1.0 && row->scale() == 1.0 && texts.size() >= 2 &&
                           std::ranges::any_of(
                               texts, [](QQuickItem *t) { return t->property("isCurrent").toBool(); });
                }));
                // Read again after the wait, because the row may have replaced its items for the
                // new word.
                const QList<QQuickItem *> texts = words();
                QRect area = row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).toAlignedRect();
                // Tails and marks can be painted outside an item's own box, so the area is
                // widened. Cutting it to the window afterwards keeps the pixel reads inside the
                // picture.
                area.adjust(-60, -30, 60, 30);
                area &= QRect(QPoint(), harness->view().size());
                // Hidden through opacity and not through visible: a Qt Quick positioner closes the
                // gap of an invisible item, which would move the very words being measured.
                for (QQuickItem *text : texts)
                    text->setOpacity(0);
                const QImage bare = harness->grab();
                QList<std::pair<int, int>> inks;
                // Shows one word at a time against the bare background, so ink can be assigned to
                // its word even where two words would overlap.
                for (QQuickItem *text : texts) {
                    text->setOpacity(1);
                    const auto ink = inkColumns(bare, harness->grab(), area);
                    text->setOpacity(0);
                    ASSERT_TRUE(ink) << "a word draws nothing";
                    inks.append(*ink);
                }
                for (QQuickItem *text : texts)
                    text->setOpacity(1);
                // Right to left: each word's ink ends before the one read before it begins.
                for (qsizetype i = 1; i < inks.size(); ++i)
                    EXPECT_LT(inks[i].second, inks[i - 1].first)
                        << "\"" << texts[i - 1]->property("text").toString().toStdString() << "\" and \""
                        << texts[i]->property("text").toString().toStdString() << "\" overlap";
            }
        }
        harness.reset();
        test::runTask(player()->closePlayer());
    }
}

// Arabic mirrors the page; the times keep their digits in order.
TEST_F(PlayerShotsChild, ThePlayerScreenMirrorsForRightToLeft) {
    // Set before the app opens, so the page is built mirrored from the start. The user's choice
    // takes the place of the English that SetUp set for the system.
    AppLanguage::instance().setUserLocale(QLocale(QStringLiteral("ar")));
    AppRouter::instance().go("/");
    useTheme(ThemeMode::Dark);
    ASSERT_NO_FATAL_FAILURE(openApp());
    playFatihah();
    AppRouter::instance().push("/player");
    ASSERT_NO_FATAL_FAILURE(waitForPlayerPage());
    test::spinFor(400ms);
    for (const char *control : {"collapsePlayer", "playerOptions", "heroPanel", "positionSlider",
                                "elapsedTime", "totalTime", "playPauseButton"})
        expectShownInside(control);
    // The left edge of an item in the scene. When mirrored, the elapsed time must lie to the right
    // of the total.
    const auto x = [&](const char *name) { return harness->require(name)->mapToScene({0, 0}).x(); };
    EXPECT_GT(x("elapsedTime"), x("totalTime"));
    for (const char *name : {"elapsedTime", "totalTime"}) {
        // Compares the characters as they stand from left to right with the text itself, so a time
        // such as 0:08 must not have its parts swapped by the right-to-left layout.
        EXPECT_EQ(test::textsLeftToRight(find(name)).toStdString(),
                  harness->require(name)->property("text").toString().toStdString())
            << name;
    }
    save("player-screen-rtl", "dark");
    harness.reset();
    test::runTask(player()->closePlayer());
}

} // namespace
} // namespace vorlan
