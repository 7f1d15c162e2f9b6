/*
 * Drives the whole prayer page in a real X11 window and saves screenshots of it. One parent test
 * starts this program again as a child suite, then checks that it passed and left the expected
 * images. The child tests share a fixture that installs fake services, opens the app on the prayer
 * route and finds the page's state object through the QML tree. Services have to be in place
 * before the app is opened. Tests then act through that state object or through key presses, and
 * wait for the page to catch up.
 */
#include "app/app_fonts.h"
#include "app/app_router.h"
#include "app/providers/app_scope.h"
#include "app/screens/prayer_times_screen.h"
#include "app/services/api_service.h"
#include "app/theme_mode.h"
#include "artifacts.h"
#include "child_suite.h"
#include "fake_http_server.h"
#include "prayer_moments.h"
#include "prayer_rig.h"
#include "qml_harness.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The parent passes this name to the child run, and the fixture looks for it in the environment.
// Without it the window tests skip themselves in an ordinary run.
constexpr char kChildFlag[] = "VORLAN_PRAYER_WINDOW";
const QString kShotsDir = test::artifactsDir(QStringLiteral("prayer-screens"));
// Base names only: the theme test saves each one with "-light" and "-dark" added, so nine names
// stand for eighteen images. A name changed here must change in the matching save() call too.
const char *const kThemeShots[] = {"prayer-loading",    "prayer-12h",
                                   "prayer-24h",        "prayer-friday",
                                   "prayer-alarms-off", "prayer-device-updating",
                                   "prayer-error",      "prayer-calculation-sheet",
                                   "prayer-alarm-sheet"};

// The screen in a real window: screenshots in both themes and a right-to-left language, and a Tab
// walk. Keys reach only the active window, so it runs in a second process on an X server of its
// own.
TEST(PrayerWindow, RunsInARealWindow) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    // Either one is enough, so the test is skipped only when both are absent.
    if (xvfbRun.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "Neither xvfb-run nor a DISPLAY: the prayer window needs an X server.";
    // Old images go first; otherwise a leftover from an earlier run could satisfy the checks below
    // even if the child saved nothing.
    QDir(kShotsDir).removeRecursively();
    const test::ChildSuiteRun child =
        test::runChildSuite(kChildFlag, QStringLiteral("PrayerWindowChild.*"), true);
    // Four is the number of PrayerWindowChild tests, so adding or removing one means changing it
    // here.
    ASSERT_TRUE(test::childSuitePassed(child, 4));
    EXPECT_TRUE(test::shotsInBothThemes(kShotsDir, kThemeShots));
    // These two are taken in a single theme and carry no suffix, so the check for both themes
    // cannot cover them.
    for (const char *shot : {"prayer-rtl-page", "prayer-rtl-alarm-sheet"})
        EXPECT_TRUE(QFile::exists(QStringLiteral("%1/%2.png").arg(kShotsDir, shot))) << shot;
}

class PrayerWindowChild : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown still runs. It then finds
        // both pointers null, and resetting them does no harm.
        if (qEnvironmentVariableIsEmpty(kChildFlag))
            GTEST_SKIP() << "Runs in the window process that PrayerWindow starts.";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        QDir().mkpath(kShotsDir);
        registerAppFonts();
        rig = std::make_unique<test::PrayerRig>();
        // Requests get a 503 from this local server, and the next statement points the API service
        // at it, so the rest of the app does not depend on a real backend.
        server.setFallback(
            [](const test::FakeRequest &) { return test::FakeResponse::json(503, R"({"error": "down"})"); });
        AppScope::instance().setApiServiceForTests(std::make_unique<ApiService>(server.baseUrl().toString()));
        PrayerScreenServices::setForTests(rig->services());
    }
    void TearDown() override {
        // The window goes before the rig, because the page in it works with the rig's clock and
        // client.
        harness.reset();
        rig.reset();
    }

    void useTheme(ThemeMode mode) {
        test::runTask(AppScope::instance().themeModeProvider()->setThemeMode(mode));
        test::spinFor(200ms);
    }
    // The route is set before the QML loads, so the app starts on the prayer page. An assert in a
    // helper returns only from the helper, which is why callers wrap this in
    // ASSERT_NO_FATAL_FAILURE.
    void openApp(int width = 1000) {
        AppRouter::instance().go("/prayer-times");
        harness = std::make_unique<test::QmlHarness>(QSize(width, 900));
        const QByteArray qml =
            QStringLiteral("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: %1; height: 900 }")
                .arg(width)
                .toUtf8();
        ASSERT_NE(harness->loadInline(qml), nullptr) << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        // Tests use state() without a null check after this point, so the wait must succeed first.
        ASSERT_TRUE(test::waitUntil([&] { return state() != nullptr; }, 8s));
        test::spinFor(300ms);
    }
    // Looked up again on each call instead of being stored, since the theme test destroys the
    // window and opens a second one, which would leave a kept pointer dangling.
    PrayerTimesScreenState *state() {
        QQuickItem *screen = harness->find("prayerTimesScreen");
        return screen ? screen->property("prayerState").value<PrayerTimesScreenState *>() : nullptr;
    }
    void waitForPage() {
        // A snapshot can be present while a refresh is still running, so both conditions are
        // needed before the page counts as settled.
        ASSERT_TRUE(test::waitUntil([&] { return state()->hasSnapshot() && !state()->isRefreshing(); }, 8s));
        test::spinFor(250ms);
    }
    // The item's box is mapped to scene coordinates, so offsets of its parents count, and the
    // whole box must fit. In a window 1000 wide, an item at x 950 that is 60 wide ends at 1010 and
    // fails.
    void expectInside(const QString &name) {
        QQuickItem *item = harness->find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(item->isVisible()) << name.toStdString();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(QRectF(0, 0, harness->view().width(), harness->view().height()).contains(box))
            << name.toStdString() << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
            << box.height();
    }
    void save(const QString &file) {
        // Gives pending changes and animations time to reach the screen before the grab.
        test::spinFor(350ms);
        const QImage image = harness->grab();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QStringLiteral("%1/%2.png").arg(kShotsDir, file)));
    }
    // Edits the fake client's snapshot and then runs the page's own refresh, so new values arrive
    // by the normal fetch path. Edits add up: a later call still sees the fields an earlier one
    // changed.
    void refreshWith(const std::function<void(UmmahPrayerTimesSnapshot &)> &change) {
        change(rig->client->snapshot);
        test::runTask(state()->_refreshPrayerTimes());
        test::spinFor(150ms);
    }
    // Empty both when nothing has the focus and when the focused item has no object name.
    QString focused() {
        QQuickItem *item = harness->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void press(Qt::Key key) {
        QTest::keyClick(&harness->view(), key);
        test::spinFor(40ms);
    }

    std::unique_ptr<test::PrayerRig> rig;
    test::FakeHttpServer server;
    std::unique_ptr<test::QmlHarness> harness;
};

// Each pass walks one page from its first load to a failed refresh. The steps build on each other,
// so a view that changes a setting puts it back before the next screenshot.
TEST_F(PrayerWindowChild, ThePageItsViewsAndSheetsInBothThemes) {
    const struct {
        ThemeMode mode;
        const char *name;
    } themes[] = {{ThemeMode::Light, "light"}, {ThemeMode::Dark, "dark"}};
    for (const auto &theme : themes) {
        SCOPED_TRACE(theme.name);
        const QString suffix = QStringLiteral("-") + QString::fromLatin1(theme.name);
        // A holder that has never had an outcome, so the loading view shows.
        rig->client = std::make_shared<test::FakePrayerTimesClient>(rig->log);
        // Installed again because the client has just been replaced; the page must be built with
        // the new one.
        PrayerScreenServices::setForTests(rig->services());
        // The first pass leaves the clock on Friday, so the second needs it set back to Thursday.
        rig->clock.setCurrentTime(QDateTime(QDate(2026, 3, 5), QTime(10, 5), QTimeZone::utc()));
        useTheme(theme.mode);
        test::TestGate first;
        // The closed gate holds the first fetch, which keeps the loading view up long enough to
        // check and save. It is opened and unhooked afterwards so that later fetches run freely.
        rig->client->fetchGate = &first;
        ASSERT_NO_FATAL_FAILURE(openApp());
        EXPECT_TRUE(state()->loading());
        expectInside("prayerLoading");
        save("prayer-loading" + suffix);
        first.open();
        rig->client->fetchGate = nullptr;
        waitForPage();
        for (const char *name : {"prayerTitleRow", "prayerSettingsButton", "nextPrayerCard",
                                 "timeFormatToggle", "prayerAlarmButton", "prayerAlarmPreferencesButton",
                                 "locationAction", "prayerPlaceCard", "prayerRow0"})
            expectInside(QString::fromLatin1(name));
        save("prayer-12h" + suffix);

        state()->setTimeFormat(true);
        save("prayer-24h" + suffix);
        state()->setTimeFormat(false);

        rig->clock.setCurrentTime(QDateTime(QDate(2026, 3, 6), QTime(8, 5), QTimeZone::utc()));
        refreshWith([](UmmahPrayerTimesSnapshot &s) {
            s.nextPrayer = "Dhuhr";
            s.nextPrayerTime = "12:10";
            s.minutesUntilNextPrayer = 5;
        });
        // The data still says "Dhuhr"; the page itself renames the row on a Friday.
        EXPECT_EQ(state()->rows()->get(2).value("label"), "Jumu'ah");
        save("prayer-friday" + suffix);

        test::runTask(state()->_togglePrayerNotifications());
        EXPECT_FALSE(state()->alarmsEnabled());
        save("prayer-alarms-off" + suffix);
        // Turns the alarms back on, so the alarm sheet further down is shown with them enabled.
        test::runTask(state()->_togglePrayerNotifications());

        refreshWith([](UmmahPrayerTimesSnapshot &s) {
            s.locationSource = "device";
            s.locationLabel = "Current location";
        });
        test::TestGate location;
        // Holds the location request open, so the page stays in its updating state for the
        // screenshot.
        rig->client->locationGate = &location;
        state()->requestPreciseLocation();
        expectInside("locationAction");
        save("prayer-device-updating" + suffix);
        location.open();
        rig->client->locationGate = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return !state()->isRequestingLocation(); }));

        state()->openPrayerCalculationSettings();
        ASSERT_TRUE(test::waitUntil([&] { return harness->find("saveCalculationButton") != nullptr; }));
        test::spinFor(400ms);
        expectInside("saveCalculationButton");
        expectInside("methodChips");
        save("prayer-calculation-sheet" + suffix);
        // Both sheets use this presenter. If this one were still open, the wait for the alarm
        // sheet below would succeed at once and the checks would look at the wrong sheet.
        state()->presenter()->dismiss();
        test::spinFor(300ms);

        state()->openPrayerNotificationPreferences();
        ASSERT_TRUE(test::waitUntil([&] { return state()->presenter()->isOpen(); }));
        test::spinFor(400ms);
        expectInside("saveAlarmsButton");
        expectInside("enableAlarmsSwitch");
        EXPECT_TRUE(harness->require("todaysAlerts")->isVisible()) << "the sheet got the snapshot";
        save("prayer-alarm-sheet" + suffix);
        state()->presenter()->dismiss();
        test::spinFor(300ms);

        // The failure comes last because nothing in this pass clears it; the next pass starts with
        // a new client.
        rig->client->fetchFailure =
            QStringLiteral("You appear to be offline. Check your internet connection and try again.");
        test::runTask(state()->_refreshPrayerTimes());
        ASSERT_TRUE(state()->hasError());
        expectInside("retryButton");
        save("prayer-error" + suffix);
        harness.reset();
    }
}

TEST_F(PrayerWindowChild, TheHeadlineAndCountdownOnScreenMoveWithTheClock) {
    // 13:05 in Riyadh with Asr at 15:45; the page is left open past it.
    rig->clock.setCurrentTime(QDateTime(QDate(2026, 3, 5), QTime(10, 5), QTimeZone::utc()));
    rig->client->snapshot =
        test::withMoments(rig->client->snapshot, QDate(2026, 3, 5), QTimeZone("Asia/Riyadh"), "04:57");
    ASSERT_NO_FATAL_FAILURE(openApp());
    waitForPage();
    // Gives an empty string for a missing item, so a wait on the text goes on polling instead of
    // crashing.
    const auto shown = [&](const char *name) {
        QQuickItem *item = harness->find(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    };
    EXPECT_EQ(shown("prayerHeadline"), QString::fromUtf8("Asr \u2022 3:45 PM"));
    EXPECT_EQ(shown("prayerCountdown"), "2:40 until Asr");
    // 160 minutes take 13:05 to 15:45, and the extra second moves past Asr. Maghrib at 18:05 is
    // then 2:19:59 away, and the expected "2:20" shows that the countdown rounds up to whole
    // minutes. No refresh is called, so the change must come from the clock.
    rig->clock.advance(160min + 1s, 1s);
    ASSERT_TRUE(test::waitUntil([&] { return shown("prayerCountdown") == "2:20 until Maghrib"; }))
        << shown("prayerCountdown").toStdString();
    EXPECT_EQ(shown("prayerHeadline"), QString::fromUtf8("Maghrib \u2022 6:05 PM"));
}

TEST_F(PrayerWindowChild, ARightToLeftLanguageMirrorsThePageAndTheSheet) {
    // Set before the app opens, so the page is laid out in Arabic from the start.
    AppLanguage::instance().setUserLocale(QLocale(QStringLiteral("ar")));
    useTheme(ThemeMode::Light);
    ASSERT_NO_FATAL_FAILURE(openApp(900));
    waitForPage();
    // The title starts at the right.
    QQuickItem *gear = harness->find("prayerSettingsButton");
    ASSERT_NE(gear, nullptr);
    // The window is 900 wide here, so the gear must begin in its left third.
    EXPECT_LT(gear->mapToScene(QPointF(0, 0)).x(), 300) << "the gear ends the row on the left";
    for (const char *name : {"prayerAlarmButton", "locationAction", "prayerRow0"})
        expectInside(QString::fromLatin1(name));
    save("prayer-rtl-page");
    state()->openPrayerNotificationPreferences();
    ASSERT_TRUE(test::waitUntil([&] { return state()->presenter()->isOpen(); }));
    test::spinFor(400ms);
    expectInside("saveAlarmsButton");
    save("prayer-rtl-alarm-sheet");
    state()->presenter()->dismiss();
    test::spinFor(200ms);
}

TEST_F(PrayerWindowChild, TabReachesAndWorksEachControl) {
    useTheme(ThemeMode::Dark);
    ASSERT_NO_FATAL_FAILURE(openApp());
    waitForPage();
    harness->view().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness->view(), 3000));

    const QStringList expected{
        "prayerSettingsButton",         "format12h",     "format24h", "prayerAlarmButton",
        "prayerAlarmPreferencesButton", "locationAction"};
    QStringList walked, seen;
    // Tab stops before the gear are passed over. From there on each stop is recorded, even an
    // unexpected one, so an extra or missing control shows up as a mismatch. The limit of 60 ends
    // the loop if the gear is never reached.
    for (int i = 0; i < 60 && walked.size() < expected.size(); ++i) {
        press(Qt::Key_Tab);
        const QString name = focused();
        seen << name;
        if (walked.isEmpty() && name != expected.first())
            continue;
        walked << name;
    }
    EXPECT_EQ(walked.join(' ').toStdString(), expected.join(' ').toStdString())
        << "focus went " << seen.join(' ').toStdString();

    // Space and Enter work what has the focus.
    press(Qt::Key_Backtab); // the alarm preferences button
    press(Qt::Key_Backtab); // the alarm button
    ASSERT_EQ(focused(), "prayerAlarmButton");
    // Compared with the value before the key press, so the check does not depend on the starting
    // state. The wait also covers the save, so the next keys reach an idle page.
    const bool enabled = state()->alarmsEnabled();
    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil(
        [&] { return state()->alarmsEnabled() != enabled && !state()->isSavingPrayerPreferences(); }));
    press(Qt::Key_Backtab);
    ASSERT_EQ(focused(), "format24h");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return state()->use24HourTime(); }));

    // The gear opens the sheet; its first control takes the focus and Tab walks the chips.
    while (focused() != "prayerSettingsButton" && !seen.isEmpty()) {
        // The list of visited names now serves as a step limit: one is dropped per key press, so
        // the loop ends even if the gear never gets the focus.
        press(Qt::Key_Backtab);
        seen.removeLast();
    }
    ASSERT_EQ(focused(), "prayerSettingsButton");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "methodChip0"; })) << focused().toStdString();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "methodChip1");
    press(Qt::Key_Space);
    // Twelve is an upper limit, not the number of chips. If the button is not reached, the assert
    // below reports what has the focus instead.
    for (int i = 0; i < 12 && focused() != "saveCalculationButton"; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "saveCalculationButton");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return state()->calculationPreferences().method == "2"; }));
    // The page's own state could change without a save, so the value stored by the client is
    // checked as well.
    EXPECT_EQ(rig->client->storedCalculation.method, "2");

    // Escape closes the alarm sheet without a pick.
    state()->openPrayerNotificationPreferences();
    // Until the switch has the focus, Space could land on another control.
    ASSERT_TRUE(test::waitUntil([&] { return focused() == "enableAlarmsSwitch"; }))
        << focused().toStdString();
    // Space flips the switch, so an unwanted save could be logged as either kind and both are
    // counted. The alarm button has already saved in this test, so the total is compared with its
    // earlier value, not with zero.
    const int saves = rig->log.count("savePreferences on") + rig->log.count("savePreferences off");
    press(Qt::Key_Space);
    press(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !state()->presenter()->isOpen(); }));
    // Leaves time for a late save to reach the log before it is counted again.
    test::spinFor(100ms);
    EXPECT_EQ(rig->log.count("savePreferences on") + rig->log.count("savePreferences off"), saves);
}

} // namespace
} // namespace vorlan
