/*
 * Works the player screen and the app shell by keyboard in a real X11 window. The first test
 * starts this same program again with an environment flag set, and the PlayerKeysChild tests do
 * their work in that second process and skip themselves elsewhere. Their fixture puts a player
 * built on fake audio and a fake backend into the shared AppScope, then loads the whole app. A
 * test calls playFatihah, then openApp and, for the player screen, openPlayer; after that it
 * presses keys and compares the object name of the focused item. Router, language and scope are
 * process-wide, so they are set up anew around each test.
 */
#include "app/app_fonts.h"
#include "app/app_router.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/providers/player_spotlight_provider.h"
#include "app/services/offline_reading_store.h"
#include "artifacts.h"
#include "child_suite.h"
#include "fake_audio_player.h"
#include "fake_preference_store.h"
#include "private_session_bus.h"
#include "qml_harness.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "temp_dir.h"
#include "tests/support/fake_player_backend.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The mere presence of this variable marks the child process; SetUp and TearDown both test for it.
constexpr char kChildFlag[] = "VORLAN_PLAYER_KEYS_WINDOW";

// Keys reach a window only while it is the active one, so the walk runs in a second process of
// this program on an X server of its own: another test's window on a shared display could take
// the activation away in the middle of the walk.
TEST(PlayerKeyboardWindow, RunsInARealWindow) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    // Either one is enough: xvfb-run can supply a server, and a DISPLAY means that one is already
    // there.
    if (xvfbRun.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "Neither xvfb-run nor a DISPLAY: the keyboard walk needs an X server.";
    const test::ChildSuiteRun child =
        test::runChildSuite(kChildFlag, QStringLiteral("PlayerKeysChild.*"), true);
    // The 3 is the number of PlayerKeysChild tests below. Adding or removing one means changing it
    // here too.
    ASSERT_TRUE(test::childSuitePassed(child, 3));
}

class PlayerKeysChild : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, but GoogleTest still calls TearDown,
        // which therefore has the same guard.
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that PlayerKeyboardWindow starts.";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        registerAppFonts();
        // Fixes the language to English whatever the machine prefers, and clears a locale chosen
        // by an earlier test.
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().setUserLocale(std::nullopt);
        OfflineReadingStore::instance().setSupportDirectoryForTesting(dir.path());
        // No timings: the spotlight estimates its verse from the built-in reading.
        PlayerSpotlightDataFamily::resetInstanceForTests();
        // The old scope goes before the new player is installed. The notifier is handed a pointer
        // to the audio member, so the scope must be reset again before the fixture is destroyed.
        AppScope::resetInstanceForTests();
        AppScope::instance().setPlayerForTests(
            std::make_unique<PlayerNotifier>(backend.services(), &audio, nullptr));
        // The router keeps its location between tests, and the walks count on starting from the
        // home screen.
        AppRouter::instance().go("/");
    }
    void TearDown() override {
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            return;
        // The order matters: the window goes first, since its QML is bound to the player. The
        // player is closed next, while it still exists, and then the scope that owns it is
        // dropped. The backend and audio fakes are fixture members and are still alive throughout.
        harness.reset();
        test::runTask(player()->closePlayer());
        AppScope::resetInstanceForTests();
        PlayerSpotlightDataFamily::resetInstanceForTests();
        OfflineReadingStore::instance().setSupportDirectoryForTesting({});
        AppLanguage::instance().setUserLocale(std::nullopt);
        setSystemPreferredLanguagesForTesting(std::nullopt);
    }

    PlayerNotifier *player() { return AppScope::instance().playerProvider(); }
    QQuickItem *find(const QString &name) { return harness->find(name); }
    QQuickWindow &window() { return harness->view(); }

    // An ASSERT in a helper only leaves the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void openApp() {
        harness = std::make_unique<test::QmlHarness>(QSize(1180, 900));
        ASSERT_NE(
            harness->loadInline("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: 1180; height: 900 }"),
            nullptr)
            << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        // A frame on the screen is not enough, because key events need the window to be the active
        // one.
        window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 3000));
    }

    // Call this before openApp, so that the app comes up with a verse already playing. The
    // playlist has to be in the backend before playFromVerse asks for it.
    void playFatihah(int verse) {
        backend.playlists.insert("afs:1", test::FakePlayerBackend::madeUpPlaylist("afs", 1));
        audio.durationOnLoad = 21s;
        const Surah fatihah(1, QStringLiteral(u"الفاتحة"), QStringLiteral("Al-Fatihah"),
                            QStringLiteral("The Opening"), 7, 1, QStringLiteral("meccan"));
        const Reciter reciter(QStringLiteral("afs"), QStringLiteral("Mishary Rashid Alafasy"), QString(),
                              QStringLiteral("Kuwait"), std::nullopt, QStringLiteral("Murattal"), true, true,
                              std::nullopt);
        test::runTask(player()->playFromVerse(fatihah, reciter, verse));
        // 8.4 of 21 seconds is two fifths of the track, which leaves the slider room to move in
        // either direction.
        audio.reportPosition(8400ms);
        audio.reportPlaying(true);
    }

    void openPlayer() {
        AppRouter::instance().push("/player");
        QQuickItem *rootStack = find("rootStack");
        // Depth 2 is the home screen with the player on top of it. The wait on "busy" then sits
        // out the transition, during which focus and positions could still change.
        ASSERT_TRUE(test::waitUntil([&] { return rootStack->property("depth").toInt() == 2; }));
        ASSERT_TRUE(test::waitUntil([&] { return !rootStack->property("busy").toBool(); }));
        // The save button becomes a tab stop once its check has answered.
        ASSERT_TRUE(test::waitUntil([&] { return harness->require("offlineSaveControl")->isEnabled(); }));
        test::spinFor(100ms);
    }

    // Gives an empty string both when nothing has the focus and when the focused item has no
    // object name.
    QString focused() {
        QQuickItem *item = window().activeFocusItem();
        return item ? item->objectName() : QString();
    }

    void press(Qt::Key key) {
        QTest::keyClick(&window(), key);
        // Runs the event loop briefly so that focus, bindings and scrolling catch up before
        // anything is read.
        test::spinFor(30ms);
    }

    // Presses `key` until the named control has the focus; fails after 80 stops.
    bool tabTo(const QString &name, Qt::Key key = Qt::Key_Tab) {
        // The name is compared before a key is sent, so nothing is pressed if the control already
        // has the focus. Eighty presses exceed the 28 stops expected on the player screen, which
        // lets the walk wrap round to a control behind the current one.
        for (int i = 0; i < 80 && focused() != name; ++i)
            press(key);
        return focused() == name;
    }

    // The focused control draws its ring, and the scroller shows all of it.
    void expectFocusShown(const QString &name) {
        // Looks at whatever has the focus; the name passed in only labels the failure messages.
        QQuickItem *item = window().activeFocusItem();
        ASSERT_NE(item, nullptr) << name.toStdString();
        auto *ring = item->findChild<QQuickItem *>("focusRing");
        ASSERT_NE(ring, nullptr) << name.toStdString();
        EXPECT_TRUE(ring->isVisible()) << name.toStdString() << " shows no focus ring";
        QQuickItem *scroller = find("playerScroller");
        // The shell has no scroller, and some controls may sit outside it. For those the ring is
        // the whole check.
        if (scroller && scroller->isAncestorOf(item)) {
            // Both rectangles are mapped to scene coordinates, because the control and the
            // scroller have different local origins.
            const QRectF view = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_TRUE(view.contains(box)) << name.toStdString() << " is focused out of view";
        }
    }

    test::TempDir dir;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    test::FakePlayerBackend backend;
    test::FakeAudioPlayer audio;
    std::unique_ptr<test::QmlHarness> harness;
};

TEST_F(PlayerKeysChild, TabWalksThePlayerScreenInReadingOrder) {
    playFatihah(3);
    ASSERT_NO_FATAL_FAILURE(openApp());
    ASSERT_NO_FATAL_FAILURE(openPlayer());

    QStringList expected{"collapsePlayer", "playerOptions",     "modeSwitchChip", "offlineSaveControl",
                         "positionSlider", "repeatVerseToggle", "previousTrack",  "playPauseButton",
                         "nextTrack",      "loopToggle"};
    // Seven rows and, below, seven jump chips, one per verse of the surah. With the ten controls
    // above and four speed chips that makes 28 stops.
    for (int row = 0; row < 7; ++row)
        expected << QStringLiteral("queueRow%1").arg(row);
    for (int chip = 0; chip < 4; ++chip)
        expected << QStringLiteral("speedChip%1").arg(chip);
    for (int number = 1; number <= 7; ++number)
        expected << QStringLiteral("jumpChip%1").arg(number);

    QStringList walked;
    QStringList seen;
    // Allows ten presses more than the stops expected, so at most 38, and a walk that never
    // reaches the first control still ends.
    for (int i = 0; i < expected.size() + 10 && walked.size() < expected.size(); ++i) {
        press(Qt::Key_Tab);
        const QString name = focused();
        seen << name;
        if (walked.isEmpty() && name != expected.first())
            continue; // whatever the window focuses before the screen
        // Once the first control is found each stop is recorded, so an extra or missing one shows
        // up as a difference in the final comparison.
        walked << name;
        expectFocusShown(name);
    }
    // Compared as one string, so a failure prints the complete walk, along with the stops skipped
    // at the start.
    EXPECT_EQ(walked.join(' ').toStdString(), expected.join(' ').toStdString())
        << "focus went " << seen.join(' ').toStdString();

    // Backwards, the same way round.
    press(Qt::Key_Backtab);
    // The walk ended on jumpChip7, so one step back is jumpChip6.
    EXPECT_EQ(focused(), "jumpChip6");
    expectFocusShown("jumpChip6");
}

TEST_F(PlayerKeysChild, SpaceAndEnterWorkTheControls) {
    playFatihah(3);
    ASSERT_NO_FATAL_FAILURE(openApp());
    ASSERT_NO_FATAL_FAILURE(openPlayer());

    ASSERT_TRUE(tabTo("playPauseButton"));
    // Saves a picture for people to look at; no check depends on it.
    harness->grab().save(test::artifactsDir() + QStringLiteral("/player-keyboard-focus.png"));
    ASSERT_TRUE(player()->state().isPlaying());
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return !player()->state().isPlaying(); })) << "Space pauses";
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return player()->state().isPlaying(); })) << "Return plays";

    ASSERT_TRUE(tabTo("speedChip2"));
    press(Qt::Key_Enter);
    // The speed chips count from 0, so speedChip2 is the third one. The jump chips count from 1,
    // and jumpChip5 means verse 5.
    ASSERT_TRUE(test::waitUntil([&] { return player()->state().speed() == 1.25; })) << "Enter picks 1.25x";

    ASSERT_TRUE(tabTo("jumpChip5"));
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return player()->state().nowPlaying()->verseNumber() == 5; }));

    // Arrows move the slider and the release seeks forward, as a drag does.
    ASSERT_TRUE(tabTo("positionSlider"));
    // Drops the calls made so far, so a seek from the jump to verse 5 cannot pass for the
    // slider's.
    audio.calls.clear();
    const qint64 before = player()->state().position().count();
    press(Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] {
        // The fake logs a seek as text. For "seek 9000", mid(5) cuts off the five characters of
        // "seek " and leaves 9000, which must be greater than the position read before the key
        // press.
        return std::any_of(audio.calls.begin(), audio.calls.end(), [&](const QString &call) {
            return call.startsWith("seek ") && call.mid(5).toLongLong() > before;
        });
    })) << "from "
        << before << " ms: " << audio.calls.join(", ").toStdString();

    ASSERT_TRUE(tabTo("repeatVerseToggle"));
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return player()->state().repeatVerse(); }));

    // The options open on Enter with their first choice focused; Escape closes them.
    ASSERT_TRUE(tabTo("playerOptions"));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "restartFromBeginning"; }));
    test::spinFor(300ms);
    expectFocusShown("restartFromBeginning");
    press(Qt::Key_Escape);
    QObject *sheet = harness->root()->findChild<QObject *>("playerOptionsSheet");
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->property("visible").toBool(); }));

    ASSERT_TRUE(tabTo("collapsePlayer"));
    press(Qt::Key_Enter);
    ASSERT_TRUE(test::waitUntil([&] { return AppRouter::instance().location() == "/"; }));
}

TEST_F(PlayerKeysChild, TheShellWalksBarAndDockAndMirrorsForRightToLeft) {
    playFatihah(3);
    // Set before the app is loaded, so the shell is built mirrored from the start.
    AppLanguage::instance().setUserLocale(QLocale(QStringLiteral("ar")));
    ASSERT_NO_FATAL_FAILURE(openApp());
    ASSERT_TRUE(test::waitUntil([&] {
        const QQuickItem *bar = harness->find("nowPlayingBar");
        // The bar may not exist yet on the first tries, so the pointer is tested before its
        // visibility.
        return bar && bar->isVisible();
    }));
    test::spinFor(300ms);

    // Back from the start: forwards, Tab first walks every surah row of the home screen.
    ASSERT_TRUE(tabTo("nowPlayingOpen", Qt::Key_Backtab));
    QStringList walked{focused()};
    // Nine presses after the starting control give ten names: five in the bar, then five in the
    // dock.
    for (int i = 0; i < 9; ++i) {
        press(Qt::Key_Tab);
        walked << focused();
        expectFocusShown(focused());
    }
    EXPECT_EQ(walked, (QStringList{"nowPlayingOpen", "barPrevious", "barPlayPause", "barNext", "barClose",
                                   "dockItem0", "dockItem1", "dockItem2", "dockItem3", "dockItem4"}));
    // Reading order runs from the right edge when the layout is mirrored.
    const auto x = [&](const char *name) { return harness->require(name)->mapToScene({0, 0}).x(); };
    // Compares left edges in the scene. When mirrored, the item that comes first in reading order
    // has the larger x.
    EXPECT_GT(x("dockItem0"), x("dockItem1"));
    EXPECT_GT(x("barPrevious"), x("barNext"));

    // The walk ended on dockItem4, so one step back reaches dockItem3, which opens the reciters.
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "dockItem3");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return AppRouter::instance().path() == "/reciters"; }));

    ASSERT_TRUE(tabTo("nowPlayingOpen"));
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return AppRouter::instance().location() == "/player"; }));
}

} // namespace
} // namespace vorlan
