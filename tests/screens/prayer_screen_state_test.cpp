/*
 * Drives the state object behind the prayer page from opening to closing and checks what it shows,
 * what it says and which service calls it makes, in order. A test sets up the fakes, opens a
 * screen, clears the log and triggers an action, then lets the event loop run before looking at
 * the results. Gates hold a call half way so that the state during a fetch, a save or a permission
 * prompt can be checked. Most of the work is asynchronous, so reading a result without running the
 * loop first would see the old state.
 */
#include "app/providers/app_scope.h"
#include "app/screens/prayer_times_screen.h"
#include "prayer_moments.h"
#include "prayer_rig.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The rig is a member and the screens are locals of the tests, so a screen is destroyed before the
// fakes it uses.
class PrayerScreenStateTest : public ::testing::Test {
protected:
    // A screen opened on the rig, with its first refresh done.
    std::unique_ptr<PrayerTimesScreenState> openScreen() {
        // Takes the services as the rig holds them now, so changes meant to affect opening must be
        // made before this call.
        auto screen = std::make_unique<PrayerTimesScreenState>(rig.services());
        // Connected before open(), so messages sent while opening are caught. A second call
        // replaces the spy, and from then on shownMessages() covers the newest screen alone.
        messages = std::make_unique<QSignalSpy>(screen.get(), &PrayerTimesScreenState::message);
        screen->open();
        settle();
        return screen;
    }
    // Lets detached work and sheet answers run.
    void settle() { test::spinFor(30ms); }
    // Needs a screen opened through openScreen(), since the spy is null until then.
    QStringList shownMessages() const {
        QStringList out;
        for (const QList<QVariant> &args : *messages)
            out << args.at(0).toString();
        return out;
    }
    void clearLog() {
        rig.log.calls.clear();
        // The guard matters to a test that builds its screen directly and so never creates the
        // spy.
        if (messages)
            messages->clear();
    }

    test::PrayerRig rig;
    std::unique_ptr<QSignalSpy> messages;
};

TEST_F(PrayerScreenStateTest, OpeningRestoresTheStoredChoicesThenFetchesAndSyncs) {
    // Stored before the screen exists, because opening is when the saved choices are read.
    test::runTask(rig.prefs->setBool(PrayerTimesScreenState::kUse24HourKey, true));
    rig.client->storedCalculation = {QStringLiteral("8"), QStringLiteral("0")};
    rig.alarms->stored.selectedPrayers = QStringList{QStringLiteral("Fajr")};
    auto screen = openScreen();

    EXPECT_TRUE(screen->use24HourTime());
    EXPECT_EQ(screen->calculationPreferences().method, "8");
    EXPECT_EQ(screen->prayerPreferences().selectedPrayers, QStringList{"Fajr"});
    EXPECT_EQ(screen->summary(), "Gulf Region calculation \u2022 Standard Asr");
    // The restores start first, the fetch after this turn of the loop, then the sync and the
    // unregistration that a successful refresh starts.
    EXPECT_EQ(rig.log.calls,
              (QStringList{"getCalculation", "getPreferences", "fetch", "sync", "unregisterPush"}));
    EXPECT_TRUE(screen->hasSnapshot());
    EXPECT_TRUE(screen->refreshTimer().isActive());
    // Ten minutes, in milliseconds.
    EXPECT_EQ(screen->refreshTimer().interval(), 600000);
}

TEST_F(PrayerScreenStateTest, AnActionBeforeTheRestoresEndWorksOnTheDefaults) {
    // Keeps the calculation read waiting, so the screen is open while its stored method "8" has
    // not arrived yet.
    test::TestGate read;
    rig.client->calculationReadGate = &read;
    rig.client->storedCalculation = {QStringLiteral("8"), QStringLiteral("0")};
    auto screen = openScreen();
    screen->openPrayerCalculationSettings();
    settle();
    // The sheet is given the built-in defaults, which shows that opening it does not wait for the
    // read.
    EXPECT_EQ(screen->presenter()->arguments(),
              QVariant(calculationToVariant(PrayerCalculationPreferences{})));
    screen->presenter()->dismiss();
    read.open();
    settle();
    // The late read still takes effect once it ends, since dismissing the sheet chose nothing that
    // could replace it.
    EXPECT_EQ(screen->calculationPreferences().method, "8");
}

TEST_F(PrayerScreenStateTest, EveryTriggerRefreshesWhileShownAndNoneAfterClosing) {
    auto screen = openScreen();
    const struct {
        const char *name;
        std::function<void()> trigger;
    } triggers[] = {
        {"resume", [] { Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive); }},
        {"pull or retry", [&] { screen->refresh(); }},
        {"timer",
         [&] {
             // Changing the interval of a running timer restarts it, so 5 ms within a 20 ms spin
             // gives it time to fire. The normal interval is put back before the loop settles, or
             // the timer would go on fetching.
             screen->refreshTimerForTests().setInterval(5);
             test::spinFor(20ms);
             screen->refreshTimerForTests().setInterval(PrayerTimesScreenState::kRefreshInterval);
         }},
    };
    for (const auto &t : triggers) {
        SCOPED_TRACE(t.name);
        clearLog();
        t.trigger();
        settle();
        // At least one and not exactly one, because the shortened timer can fire more than once.
        EXPECT_GE(rig.log.count("fetch"), 1);
    }
    // Leaving the page: the timer stops and a resume fetches nothing.
    screen->close();
    EXPECT_FALSE(screen->refreshTimer().isActive());
    clearLog();
    // The same signal that caused a fetch in the first row of the table, so the zero below comes
    // from closing and not from a trigger that does nothing.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(rig.log.count("fetch"), 0);
}

TEST_F(PrayerScreenStateTest, ARefreshWhileOneRunsEndsAtOnceAndTheShownPageStays) {
    auto screen = openScreen();
    test::TestGate gate;
    // Set after opening, so the first fetch has already delivered times and just the next one is
    // held.
    rig.client->fetchGate = &gate;
    clearLog();
    screen->refresh();
    settle();
    EXPECT_TRUE(screen->isRefreshing());
    EXPECT_TRUE(screen->hasSnapshot()) << "the earlier times stay while the new ones come";
    EXPECT_FALSE(screen->loading());
    // Run to its end while the gate is still closed: a second refresh that waited for the first
    // would never return here.
    test::runTask(screen->_refreshPrayerTimes());
    EXPECT_EQ(rig.log.count("fetch"), 1) << "no queue";
    gate.open();
    // The refresh has to finish inside the test, because the gate is destroyed before the screen
    // and a fetch must not be left waiting on it.
    ASSERT_TRUE(test::waitUntil([&] { return !screen->isRefreshing(); }));
}

TEST_F(PrayerScreenStateTest, AFailedRefreshShowsTheErrorAndSkipsTheSyncUntilRetried) {
    // Fails a single fetch, so the retry further down succeeds without any reset.
    rig.client->fetchFailure = QStringLiteral("The prayer service is down.");
    auto screen = openScreen();
    EXPECT_TRUE(screen->hasError());
    EXPECT_FALSE(screen->hasSnapshot());
    EXPECT_EQ(screen->errorText(), "The prayer service is down.");
    // These two calls follow a successful fetch, so neither may appear after a failed one.
    EXPECT_EQ(rig.log.count("sync"), 0);
    EXPECT_EQ(rig.log.count("unregisterPush"), 0);

    screen->refresh(); // Retry
    settle();
    EXPECT_TRUE(screen->hasSnapshot());
    EXPECT_EQ(rig.log.count("sync"), 1);
    // A failure after a value replaces the page with the error view.
    rig.client->fetchFailure = QStringLiteral("Offline.");
    test::runTask(screen->_refreshPrayerTimes());
    EXPECT_TRUE(screen->hasError());
}

TEST_F(PrayerScreenStateTest, AlarmChangesAskSaveAndSayWhatHappened) {
    // One change of the alarm switch: the state it starts from, the fault or refusal prepared, and
    // then the exact calls, the switch position and the messages expected.
    struct Case {
        const char *name;
        bool startEnabled;
        std::function<void(test::FakePrayerAlarmService &)> setUp;
        QStringList calls;
        bool shownEnabled;
        QStringList said;
    };
    // The expected messages are read from the same texts the screen uses, so rewording one does
    // not break the table.
    const AppLocalizations &t = l10n();
    // Refused notifications stop the change, while refused alarm access just adds a message and
    // the save goes on. When a save fails the screen rereads the store: the fake had already
    // written "off", so off is shown. When that reread fails too, the screen falls back to the
    // earlier value, which was on.
    const Case cases[] = {
        {"turning on with notifications refused stores nothing",
         false,
         [](auto &a) {
             a.notificationsEnabled = false;
             a.realtimeGranted = false;
         },
         {"areNotificationsEnabled", "requestRealtimePermission"},
         false,
         {t.allowNotificationsFirstPrayer()}},
        {"turning on with alarm access refused saves all the same",
         false,
         [](auto &a) {
             a.canSchedule = false;
             a.alarmGranted = false;
         },
         {"areNotificationsEnabled", "canSchedule", "requestAlarmPermission", "savePreferences on",
          "unregisterPush"},
         true,
         {t.alarmAccessStillOff(), t.prayerAlarmRemindersUpdated()}},
        {"turning off asks nothing",
         true,
         [](auto &) {},
         {"savePreferences off", "unregisterPush"},
         false,
         {t.prayerRemindersTurnedOff()}},
        {"a failed save shows what the store holds now",
         true,
         [](auto &a) { a.saveFailsAfterWriting = true; },
         {"savePreferences off", "getPreferences"},
         false,
         {QStringLiteral("Alarms could not be scheduled.")}},
        {"a failed save and a failed read put the previous value back",
         true,
         [](auto &a) {
             a.saveFailsAfterWriting = true;
             a.readFails = true;
         },
         {"savePreferences off", "getPreferences"},
         true,
         {QStringLiteral("Alarms could not be scheduled.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake per case brings back the granted defaults; otherwise a refusal or failure
        // from one row would carry over into the next.
        rig.alarms = std::make_shared<test::FakePrayerAlarmService>(rig.log);
        rig.alarms->stored.enabled = c.startEnabled;
        auto screen = openScreen();
        // Applied after opening, because readFails would otherwise already affect the restore that
        // opening performs. The log is then cleared, so it holds the calls of the change alone.
        c.setUp(*rig.alarms);
        clearLog();
        test::runTask(screen->_togglePrayerNotifications());
        // The toggle's own task has ended by now; this lets the push unregistration it leaves
        // running reach the log.
        settle();
        EXPECT_EQ(rig.log.calls, c.calls);
        EXPECT_EQ(screen->alarmsEnabled(), c.shownEnabled);
        EXPECT_EQ(shownMessages(), c.said);
        // Checked in all the cases, because a flag left set after a refusal or a failure would
        // keep the alarm controls blocked.
        EXPECT_FALSE(screen->isSavingPrayerPreferences());
    }
}

TEST_F(PrayerScreenStateTest, TheSaveFlagIsSetOnlyAfterThePermissionChecks) {
    rig.alarms->stored.enabled = false;
    auto screen = openScreen();
    // Leads the toggle into the realtime permission prompt, which the gate below keeps open. The
    // fake's answer stays at its default of granted, so the change goes through in the end.
    rig.alarms->notificationsEnabled = false;
    test::TestGate prompt;
    rig.alarms->promptGate = &prompt;
    screen->togglePrayerNotifications();
    settle();
    EXPECT_FALSE(screen->isSavingPrayerPreferences()) << "a second change during the prompt goes through";
    // The switch does not move while the question is open; it turns on after the answer.
    EXPECT_FALSE(screen->alarmsEnabled());
    prompt.open();
    settle();
    EXPECT_TRUE(screen->alarmsEnabled());
}

// While a save runs both alarm controls ignore taps; the time toggle still works.
TEST_F(PrayerScreenStateTest, WhileSavingTheAlarmControlsIgnoreTaps) {
    // Hold the save itself in the notification service's sync.
    struct SlowAlarms : test::FakePrayerAlarmService {
        using FakePrayerAlarmService::FakePrayerAlarmService;
        test::TestGate gate;
        // Stores the choice after the gate, not before, so the store keeps the old value for as
        // long as the save is held.
        QCoro::Task<void> savePrayerPreferences(PrayerAlarmChoices choices) override {
            log.calls << QStringLiteral("savePreferences");
            auto wait = gate.wait();
            co_await wait;
            stored = choices;
        }
    };
    auto slow = std::make_shared<SlowAlarms>(rig.log);
    PrayerScreenServices services = rig.services();
    services.alarms = slow;
    // Built directly because the alarm service differs from the rig's. No message spy exists in
    // this test.
    PrayerTimesScreenState saving(services);
    saving.open();
    settle();
    // The choices start enabled, so this turns alarms off, which asks for no permission and goes
    // straight to the held save.
    saving.togglePrayerNotifications();
    settle();
    ASSERT_TRUE(saving.isSavingPrayerPreferences());
    EXPECT_FALSE(saving.alarmsEnabled()) << "the new state shows at once";
    // Removes the line of the save that is still running, so a count of zero below means the
    // second tap started none.
    clearLog();
    saving.togglePrayerNotifications();
    saving.openPrayerNotificationPreferences();
    saving.setTimeFormat(true);
    settle();
    EXPECT_EQ(rig.log.count("savePreferences"), 0);
    EXPECT_FALSE(saving.presenter()->isOpen());
    EXPECT_TRUE(saving.use24HourTime());
    slow->gate.open();
    // Lets the held save run to its end, which also shows that the flag is cleared after a slow
    // save.
    ASSERT_TRUE(test::waitUntil([&] { return !saving.isSavingPrayerPreferences(); }));
}

TEST_F(PrayerScreenStateTest, ClosingDuringAPermissionPromptSavesAndSaysNothing) {
    rig.alarms->stored.enabled = false;
    auto screen = openScreen();
    // Sends the toggle to the alarm permission prompt. The answer waiting there is yes, so closing
    // is the sole reason nothing is saved.
    rig.alarms->canSchedule = false;
    test::TestGate prompt;
    rig.alarms->promptGate = &prompt;
    clearLog();
    screen->togglePrayerNotifications();
    settle();
    // Closed before the gate opens, so the toggle resumes on a page that is no longer shown and
    // has to notice that after its wait.
    screen->close();
    prompt.open();
    settle();
    EXPECT_EQ(rig.log.calls,
              (QStringList{"areNotificationsEnabled", "canSchedule", "requestAlarmPermission"}));
    EXPECT_TRUE(shownMessages().isEmpty());

    // Also when the page is gone altogether.
    test::TestGate again;
    rig.alarms->promptGate = &again;
    // The stored choice is still off because the first attempt saved nothing, so this toggle turns
    // alarms on again and meets the same prompt.
    auto other = openScreen();
    clearLog();
    other->togglePrayerNotifications();
    settle();
    // Destroys the screen while its toggle is suspended. What runs after the prompt must not touch
    // the deleted object.
    other.reset();
    again.open();
    settle();
    EXPECT_EQ(rig.log.count("savePreferences on"), 0);
}

TEST_F(PrayerScreenStateTest, CalculationSheetSavesRefreshesThenShowsTheChoice) {
    auto screen = openScreen();
    test::TestGate fetch;
    clearLog();
    screen->openPrayerCalculationSettings();
    // The sheet is opened asynchronously, so the presenter has nothing to show before the loop has
    // run.
    settle();
    ASSERT_EQ(screen->presenter()->sheet(), PrayerTimesScreenState::kCalculationSheet);
    EXPECT_EQ(screen->presenter()->arguments().toMap().value("method"), "3");
    // Set once the screen is already open, so it holds the refresh that follows the save and no
    // earlier fetch.
    rig.client->fetchGate = &fetch;
    screen->presenter()->pick(QVariantMap{{"method", "9"}, {"school", "0"}});
    settle();
    EXPECT_EQ(screen->calculationPreferences().method, "3") << "only after the refresh";
    fetch.open();
    settle();
    // A plain refresh accounts for one sync and one unregistration, as the location test shows.
    // The second unregistration belongs to the calculation change itself.
    EXPECT_EQ(rig.log.calls,
              (QStringList{"saveCalculation 9/0", "fetch", "sync", "unregisterPush", "unregisterPush"}));
    EXPECT_EQ(screen->calculationPreferences().method, "9");
    EXPECT_EQ(screen->summary(), "Kuwait calculation \u2022 Standard Asr");
    EXPECT_EQ(shownMessages(), QStringList{l10n().prayerTimeSettingsUpdated()});

    // Dismissed: nothing; a failed save: no message, settings as they were, nothing escapes.
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed save" : "dismissed");
        clearLog();
        // The fake throws before it writes, so both the store and the screen should keep method
        // "9".
        rig.client->calculationSaveFails = fails;
        screen->openPrayerCalculationSettings();
        settle();
        // The failing round picks "2", a value that differs from the current one, so a screen that
        // took it over too early would be caught below.
        if (fails)
            screen->presenter()->pick(QVariantMap{{"method", "2"}, {"school", "1"}});
        else
            screen->presenter()->dismiss();
        settle();
        EXPECT_EQ(rig.log.count("fetch"), 0);
        EXPECT_EQ(screen->calculationPreferences().method, "9");
        EXPECT_TRUE(shownMessages().isEmpty());
    }
}

TEST_F(PrayerScreenStateTest, AlarmSheetGetsTheSnapshotAndHandsItsChoiceToTheSave) {
    auto screen = openScreen();
    // Refused access is reported but does not stop the sheet: it is open below and the message has
    // been shown.
    rig.alarms->canSchedule = false;
    rig.alarms->alarmGranted = false;
    clearLog();
    screen->openPrayerNotificationPreferences();
    settle();
    ASSERT_EQ(screen->presenter()->sheet(), PrayerTimesScreenState::kAlarmSheet);
    EXPECT_EQ(shownMessages(), QStringList{l10n().alarmAccessStillOff()});
    const QVariantMap arguments = screen->presenter()->arguments().toMap();
    // Compares the whole snapshot, because the sheet works from the times on the page and is not
    // meant to load its own.
    EXPECT_TRUE(arguments.value("snapshot").value<UmmahPrayerTimesSnapshot>() == rig.client->snapshot);
    EXPECT_FALSE(arguments.value("use24HourTime").toBool());
    EXPECT_TRUE(arguments.value("preferences").toMap().value("enabled").toBool());

    PrayerAlarmChoices wanted;
    wanted.selectedPrayers = QStringList{"Isha"};
    wanted.jumuahReminderEnabled = false;
    // With access granted again, the later openings ask for nothing, which is why the dismissed
    // one at the end logs a single "canSchedule".
    rig.alarms->canSchedule = true;
    screen->presenter()->pick(wanted.toVariant());
    settle();
    // The store and the screen are compared with the same value, so a field lost on the way
    // through the sheet's variant form shows up in either.
    EXPECT_EQ(rig.alarms->stored, wanted);
    EXPECT_EQ(screen->prayerPreferences(), wanted);

    // Opening the sheet changes nothing, so it syncs nothing: a save is one change and its own
    // sync; dismissing saves nothing and says nothing.
    clearLog();
    screen->openPrayerNotificationPreferences();
    settle();
    screen->presenter()->pick(wanted.toVariant());
    settle();
    // The fake's save never logs a sync, so a count above zero would mean that the screen started
    // one itself.
    EXPECT_EQ(rig.log.count("sync"), 0) << rig.log.calls.join(", ").toStdString();
    EXPECT_EQ(rig.log.count("savePreferences on"), 1);
    clearLog();
    screen->openPrayerNotificationPreferences();
    settle();
    screen->presenter()->dismiss();
    settle();
    EXPECT_EQ(rig.log.calls, (QStringList{"canSchedule"}));
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(PrayerScreenStateTest, TheNextPrayerAndItsCountdownFollowTheClockBetweenRefreshes) {
    // 13:05 in Riyadh; Asr at 15:45.
    rig.client->snapshot =
        test::withMoments(rig.client->snapshot, QDate(2026, 3, 5), QTimeZone("Asia/Riyadh"), "04:57");
    auto screen = openScreen();
    // The countdown is worked out from the clock here: 13:05 to 15:45 is 160 minutes, shown as
    // 2:40, and not the 65 minutes in the snapshot. After 160 minutes Asr has begun and Maghrib at
    // 18:05 is 2:20 away. The marked row moves from 3 to 4 at the same moment.
    const struct {
        std::chrono::minutes after;
        const char *headline, *countdown;
        int markedRow;
    } steps[] = {
        {0min, "Asr \u2022 3:45 PM", "2:40 until Asr", 3},
        {1min, "Asr \u2022 3:45 PM", "2:39 until Asr", 3},
        {160min, "Maghrib \u2022 6:05 PM", "2:20 until Maghrib", 4},
    };
    // A second past each minute: the marks move once the minute has begun.
    std::chrono::seconds elapsed{0};
    for (const auto &step : steps) {
        // The steps are counted from the start, so the clock moves by the difference: 1 second,
        // then 60, then 9540. At 13:06:01 a little under 2:39 is left and 2:39 is shown, so a
        // minute that has begun still counts as whole.
        rig.clock.advance(step.after + 1s - elapsed, 1s);
        elapsed = step.after + 1s;
        // The screen updates through the event loop after the clock moves, so the text is awaited
        // instead of read at once.
        ASSERT_TRUE(test::waitUntil([&] { return screen->countdownLine() == step.countdown; }))
            << step.countdown << ": " << screen->countdownLine().toStdString();
        EXPECT_EQ(screen->headline(), QString::fromUtf8(step.headline));
        // Goes through the whole list, so a mark left behind on the earlier prayer fails as surely
        // as a missing one.
        for (int row = 0; row < screen->rows()->count(); ++row)
            EXPECT_EQ(screen->rows()->get(row).value("next").toBool(), row == step.markedRow)
                << step.headline;
    }
    // The one fetch is from opening, so the move to Maghrib came from the times already loaded.
    EXPECT_EQ(rig.log.count("fetch"), 1);
}

TEST_F(PrayerScreenStateTest, PreciseLocationRefreshesAndSaysSoOrGivesTheServicesSentence) {
    auto screen = openScreen();
    test::TestGate gate;
    rig.client->locationGate = &gate;
    clearLog();
    screen->requestPreciseLocation();
    // Read with no loop run in between. If the flag were set after a wait, a quick second tap
    // would get through.
    EXPECT_TRUE(screen->isRequestingLocation()) << "set before the first wait";
    EXPECT_EQ(screen->locationActionText(), l10n().updating());
    // Ignored because the first request is still open, so the log below holds a single
    // "requestLocation".
    screen->requestPreciseLocation();
    gate.open();
    settle();
    EXPECT_EQ(rig.log.calls, (QStringList{"requestLocation", "fetch", "sync", "unregisterPush"}));
    EXPECT_EQ(shownMessages(), QStringList{l10n().preciseLocationSaved()});
    EXPECT_FALSE(screen->isRequestingLocation());

    clearLog();
    // The failing request needs no pause, and without this it would still go through the earlier
    // gate, which is already open.
    rig.client->locationGate = nullptr;
    rig.client->locationFailure = ApiException(
        QStringLiteral(
            "Location permission was not granted. Prayer times will continue using your approximate area."),
        403);
    test::runTask(screen->_requestPreciseLocation());
    // A failed location request ends before the refresh, so the times on the page stay as they
    // are.
    EXPECT_EQ(rig.log.count("fetch"), 0);
    EXPECT_EQ(shownMessages(), QStringList{rig.client->locationFailure->message()});
}

TEST_F(PrayerScreenStateTest, TheTwentyFourHourChoiceIsStoredAndReachesHome) {
    auto screen = openScreen();
    AsyncValue<bool> &home = AppScope::instance().prayerTimeFormatProvider();
    // This value loads asynchronously and is dereferenced on the next line, so it must have
    // arrived first.
    ASSERT_TRUE(test::waitUntil([&] { return home.hasValue(); }));
    EXPECT_FALSE(*home.value()) << "nothing stored: 12-hour";
    test::runTask(screen->_setTimeFormatPreference(true));
    EXPECT_EQ(rig.prefs->getBool(PrayerTimesScreenState::kUse24HourKey), true);
    // Having a value is checked before it is read, because the provider may be loading again after
    // the change.
    ASSERT_TRUE(test::waitUntil([&] { return home.hasValue() && *home.value(); }));
    // Tells the two forms apart: the same time in the 12-hour form would read "4:58 AM".
    EXPECT_EQ(screen->rows()->get(0).value("time"), "04:58");

    // A write still under way when the page closes reaches home all the same.
    rig.prefs->writeDelay = 20ms;
    screen->setTimeFormat(false);
    // The page is destroyed while the delayed write is pending, so passing the new value on to
    // home cannot depend on the page still existing.
    screen.reset();
    ASSERT_TRUE(test::waitUntil([&] { return home.hasValue() && !*home.value(); }));

    // A closed page stores nothing.
    auto closed = openScreen();
    closed->close();
    // Writes are counted instead of reading the value back, so that storing an unchanged value
    // would be noticed as well.
    const int writes = rig.prefs->writeCount;
    test::runTask(closed->_setTimeFormatPreference(true));
    EXPECT_EQ(rig.prefs->writeCount, writes);
}

TEST_F(PrayerScreenStateTest, ThePageTextsFollowTheSnapshotAndThePlacesFriday) {
    struct Case {
        const char *name;
        QDateTime now;
        std::function<void(UmmahPrayerTimesSnapshot &)> change;
        const char *headline;
        const char *countdown;
        int markedRow; // -1: none
        const char *dhuhrLabel;
        const char *dhuhrIcon;
    };
    // 10:05 UTC is 13:05 in Riyadh, so device and place share a date on both days and Friday is
    // the same for either.
    const QDateTime thursday(QDate(2026, 3, 5), QTime(10, 5), QTimeZone::utc());
    const QDateTime friday(QDate(2026, 3, 6), QTime(10, 5), QTimeZone::utc());
    // These snapshots carry a minute count, so 65 is shown as 1:05 whatever the clock says. Texts
    // follow their fields without checks between them: the Sunrise row changes the name alone and
    // keeps 3:45 PM and 1:05. The row to mark is found by exact name, so "asr" marks none, while
    // the label and icon of Dhuhr depend on the day and not on which prayer is next.
    const Case cases[] = {
        {"Asr", thursday, [](auto &) {}, "Asr \u2022 3:45 PM", "1:05 until Asr", 3, "Dhuhr", "sunOutline"},
        {"Friday Dhuhr", friday,
         [](auto &s) {
             s.nextPrayer = "Dhuhr";
             s.nextPrayerTime = "12:10";
             s.minutesUntilNextPrayer = 0;
         },
         "Jumu'ah \u2022 12:10 PM", "0:00 until Jumu'ah", 2, "Jumu'ah", "mosque"},
        {"Sunrise", thursday, [](auto &s) { s.nextPrayer = "Sunrise"; }, "Sunrise \u2022 3:45 PM",
         "1:05 until Sunrise", 1, "Dhuhr", "sunOutline"},
        {"no next prayer", friday,
         [](auto &s) {
             s.nextPrayer = "Next Prayer";
             s.nextPrayerTime = "--:--";
             s.minutesUntilNextPrayer.reset();
         },
         "Next Prayer \u2022 --:--", "Live timings are ready", -1, "Jumu'ah", "mosque"},
        {"lower-case key marks nothing", thursday, [](auto &s) { s.nextPrayer = "asr"; },
         "asr \u2022 3:45 PM", "1:05 until asr", -1, "Dhuhr", "sunOutline"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rig.clock.setCurrentTime(c.now);
        // Starts again from the full day, so a change from one case, such as the removed minute
        // count, does not reach the next.
        rig.client->snapshot = test::riyadhSnapshot();
        c.change(rig.client->snapshot);
        auto screen = openScreen();
        EXPECT_EQ(screen->headline(), QString::fromUtf8(c.headline));
        EXPECT_EQ(screen->countdownLine(), QString::fromUtf8(c.countdown));
        // Stops the test on a wrong count, because the checks below read rows by index.
        ASSERT_EQ(screen->rows()->count(), 7);
        // A markedRow of -1 equals no index, so such a case requires that no row is marked.
        for (int row = 0; row < 7; ++row)
            EXPECT_EQ(screen->rows()->get(row).value("next").toBool(), row == c.markedRow) << row;
        EXPECT_EQ(screen->rows()->get(2).value("label"), QString::fromUtf8(c.dhuhrLabel));
        EXPECT_EQ(screen->rows()->get(2).value("icon"), QString::fromUtf8(c.dhuhrIcon));
    }
    // Every row shows even when every time is missing.
    UmmahPrayerTimesSnapshot empty;
    // The name and times are filled in by hand; the other fields, the location source among them,
    // keep their defaults.
    empty.nextPrayer = "Next Prayer";
    empty.fajr = empty.sunrise = empty.dhuhr = empty.asr = empty.maghrib = empty.sunset = empty.isha =
        "--:--";
    rig.client->snapshot = empty;
    auto screen = openScreen();
    ASSERT_EQ(screen->rows()->count(), 7);
    EXPECT_EQ(screen->rows()->get(6).value("time"), "--:--");
    // Follows from the source left empty, for which the location rule hides the action.
    EXPECT_FALSE(screen->showLocationAction());
}

} // namespace
} // namespace vorlan
