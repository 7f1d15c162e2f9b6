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
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

constexpr char kChildFlag[] = "VORLAN_PLAYER_SHOTS_WINDOW";
const QString kShotsDir = test::artifactsDir(QStringLiteral("player-screens"));

// The screenshots need a real window, so they run in a second process of this program on the
// X display; the first one only starts it and reads its verdict.
TEST(PlayerWindowShots, RunInARealWindowInBothThemes) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "No DISPLAY is set: the player's window screenshots need an X server "
                        "(make test runs the tests under xvfb-run).";
    QDir(kShotsDir).removeRecursively();
    // A bus of its own: the window process never meets another test's peers.
    const test::ChildSuiteRun child = test::runChildSuite(kChildFlag, QStringLiteral("PlayerShotsChild.*"));
    ASSERT_TRUE(test::childSuitePassed(child));
    const char *const shots[] = {"player-screen", "player-screen-lower", "player-options", "now-playing-bar",
                                 "player-empty"};
    EXPECT_TRUE(test::shotsInBothThemes(kShotsDir, shots));
    EXPECT_TRUE(QFile::exists(kShotsDir + "/player-screen-rtl-dark.png"));
}

// The spotlight reads the built-in reading and this server's timings. Server and client stay for
// the whole window process: a request still running when a test ends must find them alive.
ApiService &timingsBackend() {
    static test::FakeHttpServer *server = [] {
        auto *s = new test::FakeHttpServer;
        s->on("GET", "/api/v1/audio/chapter-timings/afs/1",
              test::FakeResponse::json(200, R"({"compatible": true, "verses": [
                  {"verseNumber": 1, "fromMs": 0, "toMs": 6000}, {"verseNumber": 2, "fromMs": 6000, "toMs": 12000},
                  {"verseNumber": 3, "fromMs": 12000, "toMs": 18000}, {"verseNumber": 4, "fromMs": 18000, "toMs": 24000},
                  {"verseNumber": 5, "fromMs": 24000, "toMs": 30000}, {"verseNumber": 6, "fromMs": 30000, "toMs": 38000},
                  {"verseNumber": 7, "fromMs": 38000, "toMs": 47000}]})"));
        return s;
    }();
    static ApiService *api = new ApiService(server->baseUrl().toString());
    return *api;
}

class PlayerShotsChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that PlayerWindowShots starts.";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QDir().mkpath(kShotsDir);
        registerAppFonts();
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().refresh();
        OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());

        ApiService *client = &timingsBackend();
        PlayerSpotlightDataFamily::resetInstanceForTests(
            [client] { return SpotlightSources::live(*client); });

        AppScope::resetInstanceForTests();
        AppScope::instance().setPlayerForTests(
            std::make_unique<PlayerNotifier>(backend.services(), &audio, nullptr));
    }
    void TearDown() override {
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            return;
        harness.reset();
        AppScope::resetInstanceForTests();
        PlayerSpotlightDataFamily::resetInstanceForTests();
        OfflineReadingStore::instance().setSupportDirectoryForTesting({});
        AppLanguage::instance().setUserLocale(std::nullopt);
        setSystemPreferredLanguagesForTesting(std::nullopt);
    }

    PlayerNotifier *player() { return AppScope::instance().playerProvider(); }

    void useTheme(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        test::spinFor(250ms); // the theme change animates
    }

    void openApp() {
        harness = std::make_unique<test::QmlHarness>(QSize(1180, 900));
        ASSERT_NE(
            harness->loadInline("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: 1180; height: 900 }"),
            nullptr)
            << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        // Keys reach the focused item only in the active window.
        harness->view().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 3000));
    }

    // Plays Al-Fatihah from its last verse, a little before its middle.
    void playFatihah() {
        backend.playlists.insert("afs:1", test::FakePlayerBackend::madeUpPlaylist("afs", 1));
        audio.durationOnLoad = 21s;
        const Surah fatihah(1, QStringLiteral(u"الفاتحة"), QStringLiteral("Al-Fatihah"),
                            QStringLiteral("The Opening"), 7, 1, QStringLiteral("meccan"));
        const Reciter reciter(QStringLiteral("afs"), QStringLiteral("Mishary Rashid Alafasy"), QString(),
                              QStringLiteral("Kuwait"), std::nullopt, QStringLiteral("Murattal"), true, true,
                              std::nullopt);
        test::runTask(player()->playFromVerse(fatihah, reciter, 7));
        audio.reportPosition(8400ms);
        audio.reportBuffered(15s);
        audio.reportPlaying(true);
    }

    QQuickItem *find(const QString &name) { return harness->find(name); }

    // The item is drawn, and all of it lies inside the window.
    void expectShownInside(const QString &name) {
        QQuickItem *item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(item->isVisible()) << name.toStdString();
        EXPECT_GT(item->width(), 0) << name.toStdString();
        const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF window(0, 0, harness->view().width(), harness->view().height());
        EXPECT_TRUE(window.contains(inScene))
            << name.toStdString() << " at " << inScene.x() << "," << inScene.y() << " " << inScene.width()
            << "x" << inScene.height();
    }

    void save(const QString &shot, const char *theme) {
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), harness->view().size() * harness->view().devicePixelRatio());
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2-%3.png").arg(kShotsDir, shot, theme)));
    }

    void waitForPlayerPage() {
        QQuickItem *rootStack = find("rootStack");
        ASSERT_NE(rootStack, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return rootStack->property("depth").toInt() == 2; }));
        ASSERT_TRUE(test::waitUntil([&] { return !rootStack->property("busy").toBool(); }));
        test::spinFor(150ms);
    }

    test::TempDir dir;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    test::FakePlayerBackend backend;
    test::FakeAudioPlayer audio;
    std::unique_ptr<test::QmlHarness> harness;
};

struct ThemeCase {
    ThemeMode mode;
    const char *name;
};
const ThemeCase kThemes[] = {{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}};

TEST_F(PlayerShotsChild, TheBarSitsAboveTheDockAndOpensThePlayer) {
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        AppRouter::instance().go("/");
        useTheme(theme.mode);
        openApp();
        EXPECT_FALSE(find("nowPlayingBar")->isVisible()) << "nothing loaded";
        EXPECT_EQ(find("nowPlayingSlot")->height(), 0);

        playFatihah();
        ASSERT_TRUE(test::waitUntil([&] { return find("nowPlayingBar")->isVisible(); }));
        test::spinFor(300ms);
        for (const char *control : {"nowPlayingBar", "nowPlayingTitle", "barPrevious", "barPlayPause",
                                    "barNext", "barClose", "surahIdBadge", "dock"})
            expectShownInside(control);
        const QRectF bar =
            find("nowPlayingBar")->mapRectToScene(QRectF(0, 0, find("nowPlayingBar")->width(), 1));
        const QRectF dock = find("dock")->mapRectToScene(QRectF(0, 0, 1, 1));
        EXPECT_LT(bar.y(), dock.y()) << "the bar stands above the dock";
        EXPECT_LE(find("nowPlayingBar")->width(), 860);
        save("now-playing-bar", theme.name);

        // A tap on the bar (not on a control) opens the player screen.
        QQuickItem *title = find("nowPlayingTitle");
        const QPointF spot = title->mapToScene(QPointF(title->width() / 2, title->height() / 2));
        QTest::mouseClick(&harness->view(), Qt::LeftButton, Qt::NoModifier, spot.toPoint());
        waitForPlayerPage();
        EXPECT_EQ(AppRouter::instance().location(), "/player");
        harness.reset();
        test::runTask(player()->closePlayer());
    }
}

TEST_F(PlayerShotsChild, ThePlayerScreenShowsItsControlsInsideTheWindow) {
    for (const ThemeCase &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        AppRouter::instance().go("/");
        useTheme(theme.mode);
        openApp();

        AppRouter::instance().push("/player");
        waitForPlayerPage();
        expectShownInside("goBackButton");
        save("player-empty", theme.name);
        AppRouter::instance().pop();
        ASSERT_TRUE(test::waitUntil([&] { return find("rootStack")->property("depth").toInt() == 1; }));

        playFatihah();
        AppRouter::instance().push("/player");
        waitForPlayerPage();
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
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        EXPECT_GT(end, 0) << "the page scrolls";
        scroller->setProperty("contentY", end);
        test::spinFor(200ms);
        save("player-screen-lower", theme.name);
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
        audio.reportPosition(8400ms);
        ASSERT_TRUE(
            test::waitUntil([&] { return find("spotlightWords") && find("spotlightWords")->isVisible(); }));
        test::spinFor(400ms);
        EXPECT_FALSE(find("jumpCard")->isVisible());
        save("player-screen-full", theme.name);

        harness.reset();
        test::runTask(player()->closePlayer());
    }
}

// Arabic mirrors the page; the times keep their digits in order.
TEST_F(PlayerShotsChild, ThePlayerScreenMirrorsForRightToLeft) {
    AppLanguage::instance().setUserLocale(QLocale(QStringLiteral("ar")));
    AppRouter::instance().go("/");
    useTheme(ThemeMode::Dark);
    openApp();
    playFatihah();
    AppRouter::instance().push("/player");
    waitForPlayerPage();
    test::spinFor(400ms);
    for (const char *control : {"collapsePlayer", "playerOptions", "heroPanel", "positionSlider",
                                "elapsedTime", "totalTime", "playPauseButton"})
        expectShownInside(control);
    const auto x = [&](const char *name) { return find(name)->mapToScene({0, 0}).x(); };
    EXPECT_GT(x("elapsedTime"), x("totalTime"));
    for (const char *name : {"elapsedTime", "totalTime"}) {
        EXPECT_EQ(test::textsLeftToRight(find(name)).toStdString(),
                  find(name)->property("text").toString().toStdString())
            << name;
    }
    save("player-screen-rtl", "dark");
    harness.reset();
    test::runTask(player()->closePlayer());
}

} // namespace
} // namespace vorlan
