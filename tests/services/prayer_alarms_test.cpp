/*
 * Runs AppNotificationService against a hand-moved clock, a fake notification facility and a fake
 * preference store. A sync fetches prayer items from the source the test sets, turns the chosen
 * ones into alarms with ids made of date and prayer, and stores which it scheduled so that a later
 * cancel can find them. It can also start a watcher, which shows an alert in a prayer's first
 * minute, and a renewal, which syncs again when the day, place or method changes. Tests steer all
 * this through the fixture's window, flags and clock, and read the result from the facility, the
 * preferences and the log.
 */
#include "app/core/log.h"
#include "app/services/app_notification_service.h"
#include "app/services/ummah_api_service.h"
#include "fake_local_notifications.h"
#include "fake_preference_store.h"
#include "manual_clock.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using Items = QList<PrayerNotificationScheduleItem>;

const QString kZone = QStringLiteral("Asia/Dhaka"); // UTC+6 all year

// Five prayers a day from `first` on, at the same local times in `zone`.
Items schedule(QDate first, int days, const QString &zone = kZone) {
    // An unknown zone name gives an invalid QTimeZone, and the items are then placed in UTC.
    const QTimeZone tz(zone.toUtf8());
    const QList<QPair<QString, QTime>> times = {{"Fajr", QTime(5, 0)},
                                                {"Dhuhr", QTime(12, 10)},
                                                {"Asr", QTime(15, 30)},
                                                {"Maghrib", QTime(18, 0)},
                                                {"Isha", QTime(19, 30)}};
    Items items;
    for (int d = 0; d < days; ++d) {
        for (const auto &[name, time] : times) {
            // Each day is built from its date and local time, not by adding 24 hours, so the
            // wall-clock times would hold across a clock change. The items come out in time order.
            const QDateTime at(first.addDays(d), time, tz.isValid() ? tz : QTimeZone::utc());
            items.append({name, time.toString("HH:mm"), at, zone, "Dhaka"});
        }
    }
    return items;
}

// Each test gets its own clock, fakes and service. The source and the log sink capture the
// fixture, so both must be let go before it is destroyed.
class PrayerAlarmsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppNotificationService::resetInstanceForTests();
        // Tuesday 10 March 2026, 09:00 UTC = 15:00 in Dhaka; Fridays 13 and 20 March in the window.
        clock.setCurrentTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc()));
        // Lets the facility judge by the test's clock whether a moment has passed, and not by the
        // machine's.
        facility->clock = &clock;
        service().setClock(clock);
        // Stands in for the prayer service. It reads the fixture's members at each call, so a test
        // can change the window, delay or failure between syncs.
        service().setScheduleSource([this]() -> QCoro::Task<Items> {
            // Counted on entry, so a fetch that is still waiting or about to fail is counted too.
            ++fetches;
            // Waits on the manual clock: a delayed fetch stays suspended until the test moves the
            // time on.
            if (fetchDelay.count() > 0)
                co_await clock.sleep(fetchDelay);
            if (fetchFails)
                throw Error("prayer service down");
            if (rolling) // the 30 days from the place's today, as the prayer client gives them
                window = schedule(clock.currentTime().toTimeZone(QTimeZone(kZone.toUtf8())).date(), 30);
            Items copy = window; // QCoro moves from an lvalue handed to co_return
            co_return copy;
        });
        setLogSinkForTests([this](const QString &line) { logs << line; });
    }
    // The service goes while the clock and fakes it uses are still alive, as members are destroyed
    // only after TearDown returns.
    void TearDown() override {
        setLogSinkForTests({});
        service().dispose();
        clock.runOut();
        AppNotificationService::resetInstanceForTests();
    }
    // Looked up at each use, because some tests replace the instance halfway and a kept reference
    // would then point at the old one.
    AppNotificationService &service() { return AppNotificationService::instance(); }
    // An id without an alarm gives an empty list, so comparing it with an expected title fails
    // cleanly.
    QStringList scheduledTitles(int id) const {
        return facility->scheduled.contains(id) ? QStringList{facility->scheduled[id].request.title}
                                                : QStringList{};
    }
    QStringList logsWith(const QString &part) const { return logs.filter(part); }

    // Declared before the fakes and therefore destroyed after them; the facility holds a pointer
    // to it.
    test::ManualClock clock;
    test::ScopedPlugin<platform::LocalNotifications, test::FakeLocalNotifications> facility;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    // Eleven days, 10 to 20 March, so the window just reaches the second Friday.
    Items window = schedule(QDate(2026, 3, 10), 11);
    int fetches = 0;
    std::chrono::milliseconds fetchDelay{0};
    bool fetchFails = false;
    // When set, `window` is rebuilt at each fetch from the clock's current day, overwriting
    // whatever the test put there.
    bool rolling = false;
    QStringList logs;
};

TEST_F(PrayerAlarmsTest, PreferencesReadTheirDefaultsAndAStoredEmptySelection) {
    const PrayerNotificationPreferences defaults = runTask(service().getPrayerPreferences());
    EXPECT_TRUE(defaults.enabled);
    EXPECT_TRUE(defaults.jumuahReminderEnabled);
    EXPECT_EQ(defaults.selectedPrayers, (QStringList{"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}));

    // A stored empty list means that no prayer was chosen. It must not be taken for a missing
    // value, which would bring back all five.
    prefs->values.insert("vorlan_prayer_notif_selected", QStringList{});
    EXPECT_TRUE(runTask(service().getPrayerPreferences()).selectedPrayers.isEmpty());

    // A prayer named twice is kept once, at its first place: Isha, Fajr, Isha is stored as Isha,
    // Fajr.
    runTask(service().savePrayerPreferences({false, {"Isha", "Fajr", "Isha"}, false}));
    const PrayerNotificationPreferences saved = runTask(service().getPrayerPreferences());
    EXPECT_EQ(saved, (PrayerNotificationPreferences{false, {"Isha", "Fajr"}, false}));
    // Only the value passed in changes; the selection and the reminder flag are carried over.
    EXPECT_EQ(saved.copyWith(true), (PrayerNotificationPreferences{true, {"Isha", "Fajr"}, false}));
}

// The id is the date as yyyymmdd followed by one digit for the prayer: 5 March 2026 and Fajr, code
// 1, give 202603051. Names match in any case, and Jumu'ah has code 6 with or without its plain
// apostrophe. Any other name here gets 0, so two such names on one day would share an id. Nine
// digits fit a 32-bit int.
TEST(PrayerNotificationId, IsTheItemsOwnDateAndTheCodeOfItsName) {
    const QTimeZone dhaka("Asia/Dhaka");
    const struct {
        QDateTime at;
        const char *name;
        int id;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(5, 0), dhaka), "Fajr", 202603051},
        {QDateTime(QDate(2026, 1, 9), QTime(19, 30), dhaka), "Isha", 202601095},
        {QDateTime(QDate(2026, 3, 13), QTime(12, 10), dhaka), "Jumu'ah", 202603136},
        {QDateTime(QDate(2026, 3, 13), QTime(12, 10), dhaka), "jumuah", 202603136},
        {QDateTime(QDate(2026, 3, 13), QTime(12, 10), dhaka), "Jumu\u2019ah", 202603130}, // typographic
        {QDateTime(QDate(2026, 3, 5), QTime(5, 0), dhaka), "Tahajjud", 202603050},
        {QDateTime(QDate(2026, 12, 31), QTime(15, 0), dhaka), "ASR", 202612313},
        // 00:30 in Dhaka is the day before in UTC: the item's own date counts.
        {QDateTime(QDate(2026, 3, 5), QTime(0, 30), dhaka), "Maghrib", 202603054},
    };
    for (const auto &c : cases)
        EXPECT_EQ(notif::prayerNotificationId(c.at, QString::fromUtf8(c.name)), c.id) << c.name;
}

TEST_F(PrayerAlarmsTest, TheChosenPrayersAndEveryFridaysJumuahAreScheduled) {
    // 13 and 20 March are the Fridays in the window. Their last digit tells Dhuhr, 2, from
    // Jumu'ah, 6.
    const int fridayDhuhr13 = 202603132, fridayDhuhr20 = 202603202;
    const int jumuah13 = 202603136, jumuah20 = 202603206;
    // With the reminder on, Jumu'ah takes the place of Friday's Dhuhr, and it is scheduled even
    // when no prayer is chosen. With it off, Dhuhr is treated like on any other day. 202603202 - 1
    // is Fajr on 20 March.
    const struct {
        const char *name;
        std::optional<QStringList> selected; // none: nothing stored
        bool jumuah;
        QList<int> present, absent;
        // Looked at only in the case with the reminder off, the one where Friday's Dhuhr keeps its
        // alarm.
        QString fridayDhuhrTitle;
    } cases[] = {
        {"defaults",
         std::nullopt,
         true,
         {jumuah13, jumuah20, 202603111, 202603202 - 1},
         {fridayDhuhr13, fridayDhuhr20},
         ""},
        {"none selected",
         QStringList{},
         true,
         {jumuah13, jumuah20},
         {202603111, fridayDhuhr13, 202603112},
         ""},
        {"no Dhuhr",
         QStringList{"Fajr"},
         true,
         {jumuah13, jumuah20, 202603111},
         {202603112, fridayDhuhr20},
         ""},
        {"reminder off",
         QStringList{"Dhuhr"},
         false,
         {fridayDhuhr13, fridayDhuhr20, 202603112},
         {jumuah13, jumuah20, 202603111},
         "Dhuhr time"},
    };
    for (const auto &c : cases) {
        // Alarms and preferences are emptied together. The stored list of scheduled alarms lies in
        // the preferences and would otherwise name alarms that are gone.
        facility->scheduled.clear();
        prefs->values.clear();
        if (c.selected)
            prefs->values.insert("vorlan_prayer_notif_selected", *c.selected);
        prefs->values.insert("vorlan_jumuah_notif_enabled", c.jumuah);
        runTask(service().syncPrayerNotifications());
        for (int id : c.present)
            EXPECT_TRUE(facility->scheduled.contains(id)) << c.name << " lacks " << id;
        for (int id : c.absent)
            EXPECT_FALSE(facility->scheduled.contains(id)) << c.name << " has " << id;
        if (c.jumuah) {
            EXPECT_EQ(scheduledTitles(jumuah20), QStringList{"Jumu'ah reminder"}) << c.name;
            EXPECT_EQ(facility->scheduled[jumuah13].request.body,
                      "Today is Jumu'ah. It is time to prepare for the Friday prayer.");
        } else {
            EXPECT_EQ(scheduledTitles(fridayDhuhr13), QStringList{c.fridayDhuhrTitle}) << c.name;
        }
        // The list is expected in order of time, whatever mix of prayers and reminders went into
        // it.
        const Items upcoming = service().upcomingPrayerItems();
        EXPECT_TRUE(std::is_sorted(upcoming.begin(), upcoming.end(),
                                   [](const auto &a, const auto &b) { return a.dateTime < b.dateTime; }));
    }
    // Looks at what the last case left, with Dhuhr chosen: Wednesday 11 March, an ordinary weekday
    // prayer.
    ASSERT_TRUE(facility->scheduled.contains(202603112));
    const auto &dhuhr = facility->scheduled[202603112].request;
    EXPECT_EQ(dhuhr.title, "Dhuhr time");
    EXPECT_EQ(dhuhr.body, "It is time for Dhuhr. May Allah accept your salah.");
    EXPECT_EQ(dhuhr.payload, "/prayer-times");
    EXPECT_EQ(dhuhr.channelId, "vorlan_prayer_times");
    EXPECT_EQ(dhuhr.importance, platform::NotificationImportance::Max);
}

TEST_F(PrayerAlarmsTest, MomentsPastOrInAnUnknownZoneAreHandledAsTheRulesSay) {
    const QDateTime now = clock.currentTime();
    const QTimeZone dhaka("Asia/Dhaka");
    // A moment 31 s old is dropped before the facility is asked. One 10 s old is still handed
    // over, and the facility's refusal must not stop the items after it.
    window = {
        {"Fajr", "", now.addSecs(-31).toTimeZone(dhaka), kZone, ""},                // skipped silently
        {"Dhuhr", "", now.addSecs(-10).toTimeZone(dhaka), kZone, ""},               // refused, logged
        {"Asr", "", now.addSecs(600).toTimeZone(dhaka), kZone, ""},                 // in its zone
        {"Maghrib", "", now.addSecs(900), QStringLiteral("Mars/Olympus_Mons"), ""}, // unknown: UTC
    };
    // With false the sync schedules alarms but starts no watcher, as the last check of this test
    // shows.
    runTask(service().syncPrayerNotifications(false));
    // Three calls but two alarms: Dhuhr was tried and refused, while Fajr never got that far.
    ASSERT_EQ(facility->scheduleCalls.size(), 3);
    EXPECT_EQ(facility->scheduleCalls[0].request.title, "Dhuhr time");
    EXPECT_EQ(facility->scheduled.keys(), (QList<int>{202603103, 202603104}));
    EXPECT_EQ(facility->scheduled[202603103].at.timeZone(), dhaka);
    EXPECT_EQ(facility->scheduled[202603104].at, now.addSecs(900));
    // Checked apart from the line above, because QDateTime equality compares instants and would
    // accept the same moment in any zone.
    EXPECT_EQ(facility->scheduled[202603104].at.timeSpec(), Qt::UTC);
    EXPECT_EQ(logsWith("failed scheduling prayer notification for Dhuhr at 2026-03-10T08:59:50Z: ").size(),
              1);
    // Only alarms that went through are counted, and the next one named is Asr, not the refused
    // Dhuhr.
    EXPECT_EQ(logsWith("[notif] scheduled 2 prayer notifications, next: Asr at 2026-03-10T09:10:00Z").size(),
              1);
    EXPECT_FALSE(service().isPrayerWatcherRunning());
}

TEST_F(PrayerAlarmsTest, TheWatcherAlertsInTheFirstMinuteOnceAndKeepsItsKey) {
    const QDateTime start = clock.currentTime();
    // The limits fit an age in whole seconds, cut toward zero and accepted from 0 to 59. -900 ms
    // counts as 0 and alerts, -1000 ms as -1 and does not; 59,900 ms counts as 59 and 60,000 ms as
    // 60.
    const struct {
        qint64 msSinceTime; // now minus the prayer's instant
        bool alerts;
    } cases[] = {{-1000, false}, {-900, true}, {0, true}, {59'900, true}, {60'000, false}};
    for (const auto &c : cases) {
        // Every case starts with a new service, no stored key and no alerts shown, so no case can
        // silence the next.
        AppNotificationService::resetInstanceForTests();
        service().setClock(clock);
        prefs->values.remove("vorlan_last_prayer_alert_key");
        facility->shown.clear();
        const QDateTime prayer = start.addSecs(3600);
        window = {{"Asr", "", prayer, kZone, ""}};
        // Back to an hour before the prayer, so that the sync sees it as still to come. The clock
        // moves into the minute under test only afterwards.
        clock.setCurrentTime(start);
        service().setScheduleSource([this]() -> QCoro::Task<Items> {
            Items copy = window;
            co_return copy;
        });
        // No watcher is started, so the alerts come only from the explicit checks and their number
        // is exact.
        runTask(service().syncPrayerNotifications(false));
        clock.setCurrentTime(prayer.addMSecs(c.msSinceTime));
        runTask(service().checkForegroundPrayerAlerts());
        EXPECT_EQ(facility->shown.size(), c.alerts ? 1 : 0) << c.msSinceTime;
        if (!c.alerts)
            continue;
        // The key joins the name and the instant in UTC: 09:00Z plus one hour gives 10:00:00Z. The
        // same prayer on another day therefore has another key.
        EXPECT_EQ(prefs->values.value("vorlan_last_prayer_alert_key"),
                  platform::PreferenceStore::Value(QStringLiteral("Asr:2026-03-10T10:00:00Z")));
        // Once per prayer instant, also after a restart of the app.
        runTask(service().checkForegroundPrayerAlerts());
        // A new service has no memory of the alert, so only the key in the preferences can hold it
        // back.
        AppNotificationService::resetInstanceForTests();
        service().setClock(clock);
        service().setScheduleSource([this]() -> QCoro::Task<Items> {
            Items copy = window;
            co_return copy;
        });
        clock.setCurrentTime(start);
        runTask(service().syncPrayerNotifications(false));
        clock.setCurrentTime(prayer.addMSecs(c.msSinceTime));
        runTask(service().checkForegroundPrayerAlerts());
        EXPECT_EQ(facility->shown.size(), 1) << c.msSinceTime;
    }
}

TEST_F(PrayerAlarmsTest, TheWatcherShowsOneAlertPerRunRetriesAFailedShowAndSkipsOtherFridayDhuhrs) {
    const QDateTime friday(QDate(2026, 3, 13), QTime(12, 10), QTimeZone("Asia/Dhaka"));
    // Turning the reminder off affects the two paths differently: Friday's Dhuhr gets its
    // scheduled alarm, but the watcher passes over it.
    prefs->values.insert("vorlan_jumuah_notif_enabled", false);
    clock.setCurrentTime(friday.addSecs(-3600));
    window = {{"Dhuhr", "", friday, kZone, ""}, // Friday Dhuhr with the reminder off: never alerted
              {"Asr", "", friday.addSecs(5), kZone, ""},
              {"Isha", "", friday.addSecs(10), kZone, ""}};
    runTask(service().syncPrayerNotifications());
    EXPECT_TRUE(service().isPrayerWatcherRunning());

    // All three prayers are now in their first minute, at 20, 15 and 10 seconds old, so the order
    // of the alerts is the service's choice.
    clock.setCurrentTime(friday.addSecs(20));
    facility->showFails = [](const platform::NotificationRequest &) { return true; };
    // The error comes out of the check and no key is stored. A key written before the alert was
    // shown would lose that alert for good.
    EXPECT_ANY_THROW(runTask(service().checkForegroundPrayerAlerts()));
    EXPECT_FALSE(prefs->values.contains("vorlan_last_prayer_alert_key"));
    facility->showFails = {};
    runTask(service().checkForegroundPrayerAlerts());
    runTask(service().checkForegroundPrayerAlerts());
    QStringList titles;
    for (const auto &shown : facility->shown)
        titles << shown.title;
    // One per run: Asr, then Isha (Asr's key is the last one); Dhuhr never.
    EXPECT_EQ(titles, (QStringList{"Asr time", "Isha time"}));
}

TEST_F(PrayerAlarmsTest, TheWatcherRunsEveryTwentySecondsFromItsStart) {
    // Placed between the first two runs: at 20 s the prayer is still 10 s ahead, at 40 s it is 10
    // s old.
    const QDateTime prayer = clock.currentTime().addSecs(30);
    window = {{"Fajr", "", prayer, kZone, ""}};
    runTask(service().syncPrayerNotifications());
    clock.advance(19s);
    EXPECT_TRUE(facility->shown.isEmpty());
    clock.advance(22s); // the second run, 40 s in, finds Fajr 10 s old
    // The alert is shown by a coroutine the timer started, so the test waits for it rather than
    // expecting it as soon as the clock has moved.
    EXPECT_TRUE(test::waitUntil([&] { return facility->shown.size() == 1; }));
}

TEST_F(PrayerAlarmsTest, CancellingRemovesWhatSyncsScheduledAndNothingElse) {
    // An alarm no sync has made. Cancelling goes by the stored list of scheduled prayers, so this
    // one must survive both rounds.
    facility->scheduled.insert(4242,
                               {platform::NotificationRequest{4242}, clock.currentTime().addDays(1), ""});
    runTask(service().syncPrayerNotifications());
    // One less for the alarm put in by hand. The window still holds 53 prayers: three today after
    // 15:00 and five on each of the ten days that follow.
    const int scheduled = int(facility->scheduled.size()) - 1;
    ASSERT_GT(scheduled, 40);
    EXPECT_TRUE(prefs->values.contains("vorlan_prayer_notif_scheduled"));

    // Fajr on 11 March is at 05:00 in Dhaka, which is 23:00 UTC on the 10th. The log message below
    // therefore carries the earlier date.
    facility->cancelFailures.insert(202603111);
    runTask(service().cancelPrayerNotifications());
    EXPECT_EQ(facility->scheduled.keys(), (QList<int>{4242, 202603111})); // the announcement stays
    EXPECT_EQ(
        logsWith("[notif] failed cancelling cached prayer notification for Fajr on 2026-03-10T23:00:00Z: ")
            .size(),
        1);
    EXPECT_FALSE(service().isPrayerWatcherRunning());
    EXPECT_TRUE(service().upcomingPrayerItems().isEmpty());

    // The failed one is tried again by the next cancel.
    facility->cancelFailures.clear();
    // Saving with alarms off cancels as well. The alarm that failed must still be on the stored
    // list for this, and the list goes away only once nothing is left on it.
    runTask(service().savePrayerPreferences({false, {"Fajr"}, true}));
    EXPECT_EQ(facility->scheduled.keys(), QList<int>{4242});
    EXPECT_FALSE(prefs->values.contains("vorlan_prayer_notif_scheduled"));
}

TEST_F(PrayerAlarmsTest, ASlowSyncStartedBeforeAlarmsWereTurnedOffBringsNothingBack) {
    // Keeps the fetch suspended, so that the preferences can change in the middle of a sync.
    fetchDelay = 5s;
    bool synced = false;
    // The lambda stays in a named variable because its coroutine uses the captures after
    // suspending, and those live in the lambda object.
    auto slow = [&]() -> QCoro::Task<void> {
        QCoro::Task<void> syncing = service().syncPrayerNotifications();
        co_await std::move(syncing);
        synced = true;
    };
    auto running = slow();
    // The sync has to be inside its fetch before alarms are turned off; otherwise it would see the
    // new setting at once and the test would show nothing.
    test::waitUntil([&] { return fetches == 1; });
    runTask(service().savePrayerPreferences({false, {"Fajr", "Isha"}, true}));
    // Past the 5 s delay, so the fetch now delivers a full window to a sync that has been
    // overtaken. Its items must be dropped.
    clock.advance(6s);
    ASSERT_TRUE(test::waitUntil([&] { return synced; }));
    EXPECT_TRUE(facility->scheduled.isEmpty());
    EXPECT_TRUE(service().upcomingPrayerItems().isEmpty());
    EXPECT_FALSE(service().isPrayerWatcherRunning());
}

TEST_F(PrayerAlarmsTest, ASyncThatCannotRunChangesNothing) {
    runTask(service().syncPrayerNotifications());
    const auto before = facility->scheduled.keys();
    const qsizetype upcoming = service().upcomingPrayerItems().size();

    fetchFails = true;
    // With an empty window, a sync that did get through would remove the alarms, so keeping them
    // shows that it stopped.
    window.clear();
    runTask(service().syncPrayerNotifications());
    EXPECT_EQ(logsWith("[notif] prayer schedule refresh failed; keeping existing alarms: prayer service down")
                  .size(),
              1);
    fetchFails = false;
    // Nor one with nowhere to ask: it never makes a prayer client of its own.
    service().setScheduleSource({});
    // Without a source the sync ends like a failed fetch: it logs the reason and leaves the alarms
    // as they are.
    runTask(service().syncPrayerNotifications());
    EXPECT_EQ(logsWith("keeping existing alarms: no prayer schedule source is set").size(), 1);
    EXPECT_EQ(facility->scheduled.keys(), before);
    facility->permission = false;
    runTask(service().syncPrayerNotifications());
    EXPECT_EQ(facility->scheduled.keys(), before);
    EXPECT_EQ(service().upcomingPrayerItems().size(), upcoming);
    // The watcher goes on as well, since the alarms and upcoming items it was started with still
    // hold.
    EXPECT_TRUE(service().isPrayerWatcherRunning());
}

TEST_F(PrayerAlarmsTest, APermissionRequestSyncsWhenAlarmsAreOnAndTheSyncReconcilesTimers) {
    runTask(service().initialize());
    runTask(service().requestPermissions());
    // The request itself has run a sync, as nothing else here asks for one.
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(facility->reconcileCalls, 1);
    EXPECT_FALSE(facility->scheduled.isEmpty());
    // Written straight to the store and not through savePrayerPreferences, which would cancel
    // alarms too. Only the request's own look at the setting is tested.
    prefs->values.insert("vorlan_prayer_notif_enabled", false);
    runTask(service().requestPermissions(true));
    EXPECT_EQ(fetches, 1);
}

TEST_F(PrayerAlarmsTest, AnAppLeftRunningRenewsTheWindowEachDayOfThePlace) {
    // The source now gives 30 days from the current day, as a fixed window would run out during
    // this test.
    rolling = true;
    runTask(service().syncPrayerNotifications());
    ASSERT_EQ(fetches, 1);
    // A day later, at the place's midnight: one renewal, and nothing more within the day.
    clock.advance(std::chrono::hours(24), 60s);
    EXPECT_TRUE(test::waitUntil([&] { return fetches == 2; }));
    // On past the 30 days of the first window: alarms still lie ahead.
    clock.advance(std::chrono::hours(24 * 30), 60s);
    // One fetch at the start, one on the first day and one for each of the 30 days after it make
    // 32.
    EXPECT_TRUE(test::waitUntil([&] { return fetches == 32; })) << fetches;
    // It is now 10 April, 31 days on. The first window ended on 8 April, so alarms more than 28
    // days ahead can only come from renewals.
    const QDateTime now = clock.currentTime();
    int ahead = 0;
    for (const auto &scheduled : facility->scheduled)
        ahead += scheduled.at > now.addDays(28) ? 1 : 0;
    EXPECT_GT(ahead, 0);
    // Turned off: no renewal brings alarms back.
    runTask(service().savePrayerPreferences({false, {"Fajr"}, true}));
    EXPECT_FALSE(service().isPrayerRenewalRunning());
    // 25 hours are sure to cross a midnight in Dhaka, when a renewal still running would fetch
    // again.
    clock.advance(std::chrono::hours(25), 60s);
    EXPECT_EQ(fetches, 32);
    EXPECT_TRUE(facility->scheduled.isEmpty());
}

TEST_F(PrayerAlarmsTest, AWakeOrAChangeOfPlaceOrChoicesRenewsOnceAndASyncWritesTheStoreOnce) {
    rolling = true;
    // Stored before the first sync, so the later cases have a known place to differ from.
    prefs->values.insert(
        UmmahApiService::kLocationKey,
        QString(R"({"latitude":23.81,"longitude":90.41,"timezone":"Asia/Dhaka","source":"ip"})"));
    runTask(service().syncPrayerNotifications());
    // Taken after the first sync, so that only the second one's writes are counted.
    const int writes = prefs->writeCount;
    runTask(service().syncPrayerNotifications());
    // The list of scheduled ids, once; each alarm's own write is the facility's.
    EXPECT_EQ(prefs->writeCount - writes, 1);
    ASSERT_EQ(fetches, 2);

    // The cases build on each other: each compares with the place, method and time left by the one
    // before. The three-hour jump goes from about 15:00 to 18:00 in Dhaka, still the same day, so
    // the sync there comes from the jump and not from a new date. A new updatedAt alone does not
    // count as a move.
    const struct {
        const char *name;
        std::function<void()> change;
        int syncs;
    } cases[] = {
        {"nothing happens", [] {}, 0},
        // The machine slept three hours: the wall clock jumps while the timers stood still.
        {"a wake", [&] { clock.setCurrentTime(clock.currentTime().addSecs(3 * 3600)); }, 1},
        {"the place stored again, unmoved",
         [&] {
             prefs->values.insert(
                 UmmahApiService::kLocationKey,
                 QString(R"({"latitude":23.81,"longitude":90.41,"timezone":"Asia/Dhaka","source":"ip",)"
                         R"("updatedAt":"2026-03-10T10:00:00Z"})"));
         },
         0},
        {"another place",
         [&] {
             prefs->values.insert(UmmahApiService::kLocationKey,
                                  QString(R"({"latitude":22.35,"longitude":91.78,"timezone":"Asia/Dhaka"})"));
         },
         1},
        {"another method", [&] { prefs->values.insert(UmmahApiService::kMethodKey, QString("2")); }, 1},
    };
    for (const auto &c : cases) {
        // Read anew for each case, because the counter keeps growing through the table.
        const int before = fetches;
        c.change();
        clock.advance(61s, 1s);
        // Waits only where a sync is due. The exact comparison that follows also catches a second
        // one for the same change.
        if (c.syncs > 0)
            test::waitUntil([&] { return fetches - before >= c.syncs; });
        EXPECT_EQ(fetches - before, c.syncs) << c.name;
    }
}

} // namespace
} // namespace vorlan
