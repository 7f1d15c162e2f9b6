/*
 * Stands in for the prayer client, the alarm service, the preference store and the clock, so that
 * a prayer screen can run without network, prompts or real time. Both fakes write a line to one
 * shared log as a call comes in, before they wait or fail, so a test can check order across the
 * two services. Flags and optional errors choose how a call ends, and gates hold a call open while
 * the test looks at the state in between. The rig must outlive the screens built on it, because
 * the services it hands out refer to its log and clock.
 */
#pragma once

#include "app/core/errors.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "app/screens/prayer_times/prayer_screen_services.h"
#include "fake_preference_store.h"
#include "manual_clock.h"
#include "scoped_plugin.h"
#include "task_runner.h"
#include "test_gate.h"

#include <QStringList>

#include <utility>

#include <memory>

namespace vorlan::test {

// A day of times for Riyadh with Asr next, as the prayer client gives it.
inline UmmahPrayerTimesSnapshot riyadhSnapshot() {
    // The 65 minutes shows as 1:05 and does not match the rig's clock, where 13:05 to 15:45 is 160
    // minutes. A countdown therefore tells whether it was taken from this field or worked out from
    // the clock.
    UmmahPrayerTimesSnapshot s;
    s.date = QStringLiteral("05-03-2026");
    s.timezone = QStringLiteral("Asia/Riyadh");
    s.nextPrayer = QStringLiteral("Asr");
    s.nextPrayerTime = QStringLiteral("15:45");
    s.fajr = QStringLiteral("04:58");
    s.sunrise = QStringLiteral("06:14");
    s.dhuhr = QStringLiteral("12:10");
    s.asr = QStringLiteral("15:45");
    s.maghrib = QStringLiteral("18:05");
    s.sunset = QStringLiteral("18:02");
    s.isha = QStringLiteral("19:35");
    s.minutesUntilNextPrayer = 65;
    s.locationLabel = QStringLiteral("Riyadh, Saudi Arabia");
    s.locationSource = QStringLiteral("ip");
    return s;
}

// Every call the screen makes lands in one log, in order.
struct PrayerCallLog {
    QStringList calls;
    int count(const QString &call) const { return int(calls.count(call)); }
    qsizetype indexOf(const QString &call) const { return calls.indexOf(call); }
};

// The holder runs fetch() through a lambda that captures this, so the object has to stay at one
// address; the rig keeps it behind a shared_ptr. The holder is declared last, so it is destroyed
// before the fields fetch() reads.
class FakePrayerTimesClient : public PrayerTimesClient {
public:
    explicit FakePrayerTimesClient(PrayerCallLog &log) : log(log), holder([this] { return fetch(); }) {}

    PrayerCallLog &log;
    UmmahPrayerTimesSnapshot snapshot = riyadhSnapshot();
    // The next fetch fails with this sentence.
    std::optional<QString> fetchFailure;
    // Held fetches, location requests and calculation reads wait for their gate.
    TestGate *fetchGate = nullptr;
    TestGate *locationGate = nullptr;
    TestGate *calculationReadGate = nullptr;
    PrayerCalculationPreferences storedCalculation;
    // Stays in force until the test clears it, unlike fetchFailure, which is used up by one fetch.
    bool calculationSaveFails = false;
    std::optional<ApiException> locationFailure;
    AsyncValue<UmmahPrayerTimesSnapshot> holder;

    AsyncValue<UmmahPrayerTimesSnapshot> &prayerTimes() override { return holder; }
    // Taken from the app-wide scope instead of a local holder, so a test can watch the same value
    // that other pages read.
    AsyncValueBase &timeFormat() override { return AppScope::instance().prayerTimeFormatProvider(); }

    QCoro::Task<UmmahPrayerTimesSnapshot> fetch() {
        log.calls << QStringLiteral("fetch");
        if (fetchGate) {
            // The wait is a named local so that it lives in the coroutine frame for as long as the
            // fetch is suspended.
            auto wait = fetchGate->wait();
            co_await wait;
        }
        if (fetchFailure) {
            // The exchange empties the field before throwing, so a retry succeeds with no further
            // setup. It is read after the gate, so a test can still choose failure while the fetch
            // is held.
            const QString sentence = *std::exchange(fetchFailure, std::nullopt);
            throw ApiException(sentence, 503);
        }
        // A copy: gcc 12 moves from a member named in co_return.
        UmmahPrayerTimesSnapshot answer = snapshot;
        co_return answer;
    }
    QCoro::Task<PrayerCalculationPreferences> getPrayerCalculationPreferences() override {
        log.calls << QStringLiteral("getCalculation");
        if (calculationReadGate) {
            auto wait = calculationReadGate->wait();
            co_await wait;
        }
        // Copied after the gate, so a held read answers with what is stored when it is let go, not
        // when it was asked.
        PrayerCalculationPreferences answer = storedCalculation;
        co_return answer;
    }
    QCoro::Task<void> savePrayerCalculationPreferences(PrayerCalculationPreferences preferences) override {
        log.calls << QStringLiteral("saveCalculation %1/%2").arg(preferences.method, preferences.school);
        if (calculationSaveFails)
            throw Error("the store is read-only");
        // Reached only when the save does not fail, so a failed save leaves the earlier choice
        // stored.
        storedCalculation = preferences;
        co_return;
    }
    QCoro::Task<void> requestPrecisePrayerLocation() override {
        log.calls << QStringLiteral("requestLocation");
        if (locationGate) {
            auto wait = locationGate->wait();
            co_await wait;
        }
        // Throws a copy and keeps the field, so later requests fail too until the test resets it.
        if (locationFailure)
            throw *locationFailure;
        co_return;
    }
};

// The permission flags start out granted, so a test switches off just the one it is about. The
// answers are separate from the checks: canSchedule can be false while alarmGranted is true, which
// is a user who agrees when asked.
class FakePrayerAlarmService : public PrayerAlarmService {
public:
    explicit FakePrayerAlarmService(PrayerCallLog &log) : log(log) {}

    PrayerCallLog &log;
    bool notificationsEnabled = true;
    bool realtimeGranted = true;
    bool canSchedule = true;
    bool alarmGranted = true;
    // A permission prompt stays up until its gate opens.
    TestGate *promptGate = nullptr;
    PrayerAlarmChoices stored;
    // The save writes the keys, then fails in its sync or cancel.
    bool saveFailsAfterWriting = false;
    bool readFails = false;

    QCoro::Task<bool> areNotificationsEnabled() override {
        log.calls << QStringLiteral("areNotificationsEnabled");
        co_return notificationsEnabled;
    }
    QCoro::Task<bool> requestRealtimePermissionFlow() override {
        log.calls << QStringLiteral("requestRealtimePermission");
        // The answer is read after the prompt closes, so a test may change realtimeGranted while
        // the prompt is up.
        auto prompt = waitForPrompt();
        co_await prompt;
        co_return realtimeGranted;
    }
    QCoro::Task<bool> canSchedulePrayerAlarms() override {
        log.calls << QStringLiteral("canSchedule");
        co_return canSchedule;
    }
    QCoro::Task<bool> requestPrayerAlarmPermission() override {
        log.calls << QStringLiteral("requestAlarmPermission");
        auto prompt = waitForPrompt();
        co_await prompt;
        co_return alarmGranted;
    }
    QCoro::Task<PrayerAlarmChoices> getPrayerPreferences() override {
        log.calls << QStringLiteral("getPreferences");
        if (readFails)
            throw Error("the store cannot be read");
        PrayerAlarmChoices answer = stored;
        co_return answer;
    }
    QCoro::Task<void> savePrayerPreferences(PrayerAlarmChoices choices) override {
        log.calls << QStringLiteral("savePreferences %1").arg(choices.enabled ? "on" : "off");
        // Written before the failure check, so after a failed save the store already holds the new
        // choice and a reread returns it.
        stored = choices;
        if (saveFailsAfterWriting)
            throw ApiException(QStringLiteral("Alarms could not be scheduled."), 500);
        co_return;
    }
    QCoro::Task<void> syncPrayerNotifications() override {
        // Logged by this call alone; savePrayerPreferences adds no such line, so a "sync" in the
        // log comes from a direct call.
        log.calls << QStringLiteral("sync");
        co_return;
    }
    QCoro::Task<void> disablePrayerPushRegistration() override {
        log.calls << QStringLiteral("unregisterPush");
        co_return;
    }

private:
    QCoro::Task<void> waitForPrompt() {
        if (promptGate) {
            auto wait = promptGate->wait();
            co_await wait;
        }
    }
};

// The screen's world on fakes, in English, with a store of its own and a clock the test sets.
struct PrayerRig {
    // Members are built in this order and destroyed in reverse. The store comes first and goes
    // last, and the log exists before the two fakes that hold references to it.
    ScopedPlugin<platform::PreferenceStore, FakePreferenceStore> prefs;
    PrayerCallLog log;
    ManualClock clock;
    std::shared_ptr<FakePrayerTimesClient> client = std::make_shared<FakePrayerTimesClient>(log);
    std::shared_ptr<FakePrayerAlarmService> alarms = std::make_shared<FakePrayerAlarmService>(log);

    PrayerRig() {
        // The language inputs are set before refresh(), and the scope is reset last, so its
        // providers start anew under English and the rig's own store.
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().setUserLocale(std::nullopt);
        AppLanguage::instance().refresh();
        AppScope::resetInstanceForTests();
        // Thursday 5 March 2026, 13:05 in Riyadh; the device keeps UTC.
        clock.setCurrentTime(QDateTime(QDate(2026, 3, 5), QTime(10, 5), QTimeZone::utc()));
    }
    ~PrayerRig() {
        // Undone here even though the constructor sets no override, so one installed by a test
        // does not reach the next.
        PrayerScreenServices::setForTests(std::nullopt);
        AppScope::resetInstanceForTests();
        AppLanguage::instance().setUserLocale(std::nullopt);
        setSystemPreferredLanguagesForTesting(std::nullopt);
        AppLanguage::instance().refresh();
    }
    // Reads the pointers at the time of the call: a test that replaces alarms gets the new fake in
    // the next screen, while screens already open keep the old one.
    PrayerScreenServices services() { return {client, alarms, &clock}; }
};

} // namespace vorlan::test
