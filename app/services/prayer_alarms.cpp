// Prayer alarms of AppNotificationService: preferences, the 30-day schedule and the foreground watcher.
#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/services/app_notification_service.h"
#include "app/services/notification_rules.h"
#include "app/services/ummah_api_service.h"
#include "platform/plugin_registry.h"

#include <QTimeZone>
#include <nlohmann/json.hpp>

namespace vorlan {
namespace {

using std::chrono::seconds;
using Json = nlohmann::ordered_json;

// Saved choices are found by these exact texts; changing one makes the earlier value read as
// absent, so the default in getPrayerPreferences takes its place.
const QString kEnabledKey = QStringLiteral("vorlan_prayer_notif_enabled");
const QString kSelectedKey = QStringLiteral("vorlan_prayer_notif_selected");
const QString kJumuahKey = QStringLiteral("vorlan_jumuah_notif_enabled");
const QString kAlertKey = QStringLiteral("vorlan_last_prayer_alert_key");
// Holds a JSON list of the alarms handed to the platform. Each sync or cancel starts from it,
// because the item list in memory does not outlive the app.
const QString kScheduledKey = QStringLiteral("vorlan_prayer_notif_scheduled");
// Takes the place of "Dhuhr" as the item's name on Fridays. It picks the texts, enters the
// notification id and marks the item for the watcher, so these places have to compare against the
// same constant.
const QString kJumuah = QStringLiteral("Jumu'ah");

// Used only when the store answers no list at all; a list it does answer is taken as it stands.
QStringList defaultPrayers() {
    return {QStringLiteral("Fajr"), QStringLiteral("Dhuhr"), QStringLiteral("Asr"), QStringLiteral("Maghrib"),
            QStringLiteral("Isha")};
}

// The weekday is read in the time's own zone, so call this before any conversion. Friday 12:30 at
// UTC+13 is Thursday 23:30 in UTC and would no longer match. An item already renamed to Jumu'ah
// does not match either.
bool isFridayDhuhr(const PrayerNotificationScheduleItem &item) {
    return item.prayerName == QLatin1String("Dhuhr") && item.dateTime.date().dayOfWeek() == Qt::Friday;
}

// The same instant in the named zone; UTC for a blank or unknown name, never the system's zone.
QDateTime toZonedDateTime(const QDateTime &dateTime, const QString &zoneName) {
    const QString name = zoneName.trimmed();
    if (!name.isEmpty()) {
        // An unknown id gives an invalid zone rather than an exception, hence the check before
        // converting.
        const QTimeZone zone(name.toUtf8());
        if (zone.isValid())
            return dateTime.toTimeZone(zone);
    }
    return dateTime.toUTC();
}

using notif::ScheduledAlarm;

// A missing entry means nothing was scheduled and gives an empty list.
QList<ScheduledAlarm> readScheduled(const platform::PreferenceStore &store) {
    const std::optional<QString> text = store.getString(kScheduledKey);
    return text ? notif::readScheduledAlarms(*text) : QList<ScheduledAlarm>();
}

// Replaces the whole stored list, so the caller passes everything that should still be remembered.
// The list is taken by value and stays alive across the suspensions; the store is a reference and
// must outlive the task.
QCoro::Task<void> writeScheduled(platform::PreferenceStore &store, QList<ScheduledAlarm> alarms) {
    if (alarms.isEmpty()) {
        // An empty list is stored as no entry, and with no entry there is nothing to remove or to
        // fail.
        if (store.contains(kScheduledKey)) {
            QCoro::Task<bool> removing = store.remove(kScheduledKey);
            if (!co_await std::move(removing))
                throw Error("the scheduled prayer alarms could not be stored");
        }
        co_return;
    }
    Json list = Json::array();
    // Each inner pair starts with a string, so the braces build an object with the keys id, name
    // and at. notif::readScheduledAlarms is given this text again in readScheduled, so the two
    // have to agree on the keys.
    for (const ScheduledAlarm &alarm : alarms)
        list.push_back(
            {{"id", alarm.id}, {"name", alarm.name.toStdString()}, {"at", alarm.at.toStdString()}});
    QCoro::Task<bool> writing = store.setString(kScheduledKey, QString::fromStdString(list.dump()));
    if (!co_await std::move(writing))
        throw Error("the scheduled prayer alarms could not be stored");
}

// Cancels what earlier syncs scheduled and is still pending; answers those whose cancel failed,
// for the next sync or cancel to try again.
QCoro::Task<QList<ScheduledAlarm>> cancelAlarms(QList<ScheduledAlarm> alarms) {
    // With alarms 1, 2 and 3 remembered, 2 and 3 still pending and the cancel of 3 failing, the
    // answer holds only 3: 1 is skipped, 2 is gone and 3 is kept.
    QList<ScheduledAlarm> kept;
    if (alarms.isEmpty())
        co_return kept;
    platform::LocalNotifications &facility =
        platform::PluginRegistry::instance().require<platform::LocalNotifications>();
    // Asked once for the whole list. A failure here is not caught: it reaches the caller before
    // the stored list is rewritten, so no alarm is forgotten.
    QCoro::Task<QList<int>> listing = facility.pendingRequestIds();
    const QList<int> pending = co_await std::move(listing);
    for (const ScheduledAlarm &alarm : alarms) {
        if (!pending.contains(alarm.id))
            continue; // delivered, or cancelled elsewhere
        // Caught per alarm, so one failed cancel does not leave the later ones ringing.
        try {
            QCoro::Task<void> cancelling = facility.cancel(alarm.id);
            co_await std::move(cancelling);
        } catch (...) {
            logLine(QStringLiteral("[notif] failed cancelling cached prayer notification for ") + alarm.name +
                    QStringLiteral(" on ") + alarm.at + QStringLiteral(": ") +
                    errorText(std::current_exception()));
            kept.append(alarm);
        }
    }
    co_return kept;
}

// The stored place (to about 100 m, as the prayer cache keys it) and calculation choices: each
// resolution stores the place again with a new time, which alone changes no prayer time.
QString scheduleInputs(const platform::PreferenceStore &prefs) {
    // A missing entry and a blank one both read as empty text, so going from one to the other is
    // no change.
    const auto text = [&prefs](const QString &key) {
        return prefs.getString(key).value_or(QString()).trimmed();
    };
    PrayerCalculationPreferences choices;
    choices.method = text(UmmahApiService::kMethodKey);
    choices.school = text(UmmahApiService::kSchoolKey);
    const QString place = text(UmmahApiService::kLocationKey);
    // A missing or unreadable place throws here. The raw texts then stand in, so a later change of
    // place or choice still gives a different result; renewalTick only compares these strings for
    // equality.
    try {
        const UmmahPrayerLocation location =
            UmmahPrayerLocation::fromJson(JsonReader::decode(place.toUtf8(), "saved prayer location"));
        return ummah::prayerConfigCacheSuffix(location, choices, QString());
    } catch (const std::exception &) {
        // The line breaks keep the parts apart, so text moving from one part to the next does not
        // give the same result.
        return place + QLatin1Char('\n') + choices.method + QLatin1Char('\n') + choices.school;
    }
}

struct AlarmTexts {
    QString title;
    QString body;
};

// Any name other than Jumu'ah is put into the general wording: "Asr" gives the title "Asr time".
AlarmTexts alarmTexts(const QString &name) {
    if (name == kJumuah)
        return {QStringLiteral("Jumu'ah reminder"),
                QStringLiteral("Today is Jumu'ah. It is time to prepare for the Friday prayer.")};
    return {name + QStringLiteral(" time"),
            QStringLiteral("It is time for ") + name + QStringLiteral(". May Allah accept your salah.")};
}

// Builds both the scheduled alarm and the foreground alert, so the two carry the same texts and id
// for the same item.
platform::NotificationRequest prayerRequest(const PrayerNotificationScheduleItem &item, const QString &icon) {
    const AlarmTexts texts = alarmTexts(item.prayerName);
    platform::NotificationRequest request;
    // Has to be computed from the same time and name as the id syncPrayerNotifications stores, or
    // a later cancel would not find the alarm among the pending ones.
    request.id = notif::prayerNotificationId(item.dateTime, item.prayerName);
    request.title = texts.title;
    request.body = texts.body;
    request.payload = QStringLiteral("/prayer-times");
    request.channelId = QStringLiteral("vorlan_prayer_times");
    request.channelName = QStringLiteral("Prayer Times");
    request.channelDescription = QStringLiteral("Prayer time reminders and salah alerts");
    request.importance = platform::NotificationImportance::Max;
    request.smallIcon = icon;
    return request;
}

// Lets the next waiting change in, also when this one fails.
struct PrayerChangeLock {
    // Create the guard only after lockPrayerChanges has finished; made earlier, its destructor
    // would release a lock that another change still holds.
    std::function<void()> release;
    ~PrayerChangeLock() {
        if (release)
            release();
    }
};

} // namespace

// Looked up on first need and then kept; the pointer is borrowed, not owned.
platform::PreferenceStore *AppNotificationService::store() {
    if (!m_prefs)
        m_prefs = &platform::PluginRegistry::instance().require<platform::PreferenceStore>();
    return m_prefs;
}

// With nothing stored, alarms and the Jumu'ah reminder are on and all five prayers are selected.
QCoro::Task<PrayerNotificationPreferences> AppNotificationService::getPrayerPreferences() {
    auto ready = initialize();
    co_await ready;
    const platform::PreferenceStore &prefs = *store();
    PrayerNotificationPreferences preferences;
    preferences.enabled = prefs.getBool(kEnabledKey).value_or(true);
    preferences.jumuahReminderEnabled = prefs.getBool(kJumuahKey).value_or(true);
    const QStringList selected = prefs.getStringList(kSelectedKey).value_or(defaultPrayers());
    // Drops repeated names and keeps the first position: Asr, Fajr, Asr becomes Asr, Fajr.
    for (const QString &name : selected) {
        if (!preferences.selectedPrayers.contains(name))
            preferences.selectedPrayers.append(name);
    }
    co_return preferences;
}

// Stores the choices first and applies them afterwards, because the sync reads them back from the
// store rather than taking them from here.
QCoro::Task<void> AppNotificationService::savePrayerPreferences(PrayerNotificationPreferences preferences) {
    auto ready = initialize();
    co_await ready;
    platform::PreferenceStore &prefs = *store();
    QStringList selected;
    for (const QString &name : preferences.selectedPrayers) {
        if (!selected.contains(name))
            selected.append(name);
    }
    // All three writes are tried before any result is judged, so an error can leave some of the
    // new choices stored. In that case the alarms are not touched.
    QCoro::Task<bool> enabled = prefs.setBool(kEnabledKey, preferences.enabled);
    const bool enabledStored = co_await std::move(enabled);
    QCoro::Task<bool> chosen = prefs.setStringList(kSelectedKey, selected);
    const bool chosenStored = co_await std::move(chosen);
    QCoro::Task<bool> jumuah = prefs.setBool(kJumuahKey, preferences.jumuahReminderEnabled);
    const bool jumuahStored = co_await std::move(jumuah);
    if (!enabledStored || !chosenStored || !jumuahStored)
        throw Error("the prayer alarm choices could not be stored");
    if (preferences.enabled) {
        QCoro::Task<void> syncing = syncPrayerNotifications(true);
        co_await std::move(syncing);
    } else {
        QCoro::Task<void> cancelling = cancelPrayerNotifications();
        co_await std::move(cancelling);
    }
}

QCoro::Task<void> AppNotificationService::lockPrayerChanges() {
    // One signal can wake several waiters. The first sets the flag again, so the others have to
    // test it once more and go on waiting; an "if" would let them all in.
    while (m_prayerChanging)
        co_await qCoro(this, &AppNotificationService::prayerChangesFinished);
    m_prayerChanging = true;
}

void AppNotificationService::unlockPrayerChanges() {
    // Cleared before the signal, since a waiter woken by it must find the flag down or it would
    // wait again.
    m_prayerChanging = false;
    Q_EMIT prayerChangesFinished();
}

// Fetches and filters the schedule without the lock, then under the lock cancels the old alarms,
// stores the new list and schedules it. A failed fetch or a missing permission leaves the existing
// alarms as they are.
QCoro::Task<void> AppNotificationService::syncPrayerNotifications(bool startWatcher) {
    auto ready = initialize();
    co_await ready;
    // Marks this run as the newest wish. If this sync takes 5 and a cancel takes 6 during the
    // fetch, the comparison under the lock finds 5 against 6 and the sync ends without changing
    // anything.
    const quint64 generation = ++m_prayerGeneration;
    QCoro::Task<PrayerNotificationPreferences> reading = getPrayerPreferences();
    const PrayerNotificationPreferences preferences = co_await std::move(reading);
    if (!preferences.enabled) {
        QCoro::Task<void> cancelling = cancelPrayerNotifications();
        co_await std::move(cancelling);
        co_return;
    }
    QCoro::Task<bool> allowed = areNotificationsEnabled();
    if (!co_await std::move(allowed))
        co_return;
    // Started before the fetch, so a first sync that fails is still followed by another attempt.
    // The test keeps later syncs from adding a second repeat; the lambda carries the time of its
    // previous tick in "last".
    if (!m_renewalRun) {
        m_renewalRun = std::make_unique<QObject>();
        m_clock->repeat(kRenewalTick, *m_renewalRun,
                        [this, last = m_clock->currentTime()]() mutable { renewalTick(last); });
    }

    QList<PrayerNotificationScheduleItem> schedule;
    try {
        if (!m_scheduleSource)
            throw Error("no prayer schedule source is set");
        // The local copy keeps the callable alive while its task is suspended, even if the member
        // is replaced meanwhile.
        ScheduleSource source = m_scheduleSource;
        QCoro::Task<QList<PrayerNotificationScheduleItem>> fetching = source();
        schedule = co_await std::move(fetching);
    } catch (...) {
        logLine(QStringLiteral("[notif] prayer schedule refresh failed; keeping existing alarms: ") +
                errorText(std::current_exception()));
        // Tried again on the next day, wake or change, not at every tick.
        m_syncedFor = renewalMark(m_clock->currentTime());
        co_return;
    }

    QList<PrayerNotificationScheduleItem> chosen;
    for (const PrayerNotificationScheduleItem &item : schedule) {
        // With the reminder off, a Friday Dhuhr goes to the next branch and is kept only when
        // Dhuhr is selected.
        if (preferences.jumuahReminderEnabled && isFridayDhuhr(item)) {
            // Every Friday of the window, selected or not, has its reminder instead of its Dhuhr.
            PrayerNotificationScheduleItem jumuah = item;
            // Renamed before any id is computed, so the stored id, the scheduled request and the
            // texts all follow the new name.
            jumuah.prayerName = kJumuah;
            chosen.append(jumuah);
        } else if (preferences.selectedPrayers.contains(item.prayerName)) {
            chosen.append(item);
        }
    }
    // Puts the soonest item first, which is what the log line reports as next. Items at the same
    // time keep their order from the schedule.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto &a, const auto &b) { return a.dateTime < b.dateTime; });

    // Taken only after the fetch, so a slow schedule source does not hold up a cancel.
    QCoro::Task<void> locking = lockPrayerChanges();
    co_await std::move(locking);
    PrayerChangeLock lock{[this] { unlockPrayerChanges(); }};
    // A later sync or cancel started meanwhile: its wish is the newer one.
    if (generation != m_prayerGeneration)
        co_return;

    // The new list starts with the alarms that could not be cancelled, so they stay remembered
    // beside the new ones.
    QCoro::Task<QList<ScheduledAlarm>> cancelling = cancelAlarms(readScheduled(*store()));
    QList<ScheduledAlarm> stored = co_await std::move(cancelling);
    // Stopped before its items are replaced and started again only at the end, if asked for; a
    // sync without startWatcher leaves it stopped.
    stopForegroundPrayerWatcher();
    // Set before the renewal mark is taken, because renewalMark reads the place's zone from the
    // first of these items.
    m_upcomingPrayerItems = chosen;
    // What this sync answers for, read after the schedule stored its place; the renewal starts
    // the next sync when it changes.
    m_syncedFor = renewalMark(m_clock->currentTime());

    // Written once, before scheduling, so a cancel finds them even when this run stops half-way.
    for (const PrayerNotificationScheduleItem &item : chosen) {
        // An alarm whose cancel failed may come back with the same id; it is then listed once, not
        // twice.
        const int id = notif::prayerNotificationId(item.dateTime, item.prayerName);
        if (std::none_of(stored.begin(), stored.end(), [id](const ScheduledAlarm &a) { return a.id == id; }))
            stored.append({id, item.prayerName, notif::instantText(item.dateTime)});
    }
    // Throws when the list cannot be stored, and then nothing is scheduled: no alarm is handed
    // over that a later cancel could not find.
    QCoro::Task<void> remembering = writeScheduled(*store(), stored);
    co_await std::move(remembering);

    QCoro::Task<void> scheduling = scheduleLocalPrayerNotifications(chosen);
    co_await std::move(scheduling);
    QCoro::Task<void> reconciling = reconcileTimers();
    co_await std::move(reconciling);
    if (startWatcher)
        startForegroundPrayerWatcher();
}

// Runs after the stored list and the platform's schedule have been changed. A failure is only
// logged, so the sync still goes on to start the watcher.
QCoro::Task<void> AppNotificationService::reconcileTimers() {
    platform::LocalNotifications *facility = plugin();
    if (!facility || !m_initialized)
        co_return;
    // What rings without the app follows the schedule just written, in one go.
    try {
        QCoro::Task<void> reconciling = facility->reconcileSchedule();
        co_await std::move(reconciling);
    } catch (...) {
        logLine(QStringLiteral("[notif] alarm timers could not be brought in line: ") +
                errorText(std::current_exception()));
    }
}

// Two marks differ when the day has turned at the place or when the place or calculation choices
// have changed.
AppNotificationService::RenewalMark AppNotificationService::renewalMark(const QDateTime &now) const {
    // The place's day: the zone of the schedule, else the device's.
    QTimeZone zone = m_clock->deviceTimeZone();
    if (!m_upcomingPrayerItems.isEmpty()) {
        const QTimeZone scheduled(m_upcomingPrayerItems.front().timezone.trimmed().toUtf8());
        if (scheduled.isValid())
            zone = scheduled;
    }
    RenewalMark mark;
    // The day turns at the place's midnight: 22:30 UTC is already the next day at UTC+3, where it
    // is 01:30.
    mark.day = now.toTimeZone(zone).date();
    if (const platform::PreferenceStore *prefs = m_prefs)
        mark.inputs = scheduleInputs(*prefs);
    return mark;
}

void AppNotificationService::renewalTick(QDateTime &last) {
    const QDateTime now = m_clock->currentTime();
    // The wall clock moved much further than the tick, or back: the machine slept or was set.
    const qint64 moved = last.msecsTo(now);
    // A clock set back gives a negative difference. The extra 120'000 ms, two minutes, keep a tick
    // that is merely late from counting as a sleep.
    const bool jumped = moved < 0 || moved > qint64(kRenewalTick.count() + 120'000);
    last = now;
    const RenewalMark mark = renewalMark(now);
    if (jumped || mark.day != m_syncedFor.day || mark.inputs != m_syncedFor.inputs) {
        // Stored before the sync is started, so the following ticks do not start another for the
        // same change while this one is running.
        m_syncedFor = mark;
        runDetached(syncPrayerNotifications(true), QStringLiteral("[notif] prayer alarm renewal"));
    }
}

void AppNotificationService::stopPrayerRenewal() {
    // Destroying the object ends the repeat, and the empty pointer lets the next sync start a new
    // one.
    m_renewalRun.reset();
}

// Schedules each item on its own and reports how many succeeded. It stores nothing; the caller has
// to write the list first.
QCoro::Task<void>
AppNotificationService::scheduleLocalPrayerNotifications(QList<PrayerNotificationScheduleItem> items) {
    if (items.isEmpty()) {
        logLine(QStringLiteral("[notif] no upcoming prayer notifications to schedule"));
        co_return;
    }
    platform::LocalNotifications &facility =
        platform::PluginRegistry::instance().require<platform::LocalNotifications>();
    const QDateTime now = m_clock->currentTime();
    int count = 0;
    std::optional<PrayerNotificationScheduleItem> first;
    for (const PrayerNotificationScheduleItem &item : items) {
        // The difference is positive for a time already past. A prayer 20 s ago is still
        // scheduled, one 31 s ago is left out, and future ones always pass.
        if (item.dateTime.msecsTo(now) > 30'000)
            continue;
        const QDateTime zoned = toZonedDateTime(item.dateTime, item.timezone);
        if (zoned.msecsTo(now) > 30'000)
            continue;
        // A failed item does not stop the rest. It stays in the stored list, and the next
        // cancelAlarms drops it if it is not pending.
        try {
            QCoro::Task<void> scheduling =
                facility.zonedSchedule(prayerRequest(item, m_notificationIcon), zoned, item.timezone);
            co_await std::move(scheduling);
        } catch (...) {
            logLine(QStringLiteral("[notif] failed scheduling prayer notification for ") + item.prayerName +
                    QStringLiteral(" at ") + notif::instantText(item.dateTime) + QStringLiteral(": ") +
                    errorText(std::current_exception()));
            continue;
        }
        ++count;
        // The first success, not the first item, is logged as next; it is the soonest because the
        // list comes sorted.
        if (!first)
            first = item;
    }
    QString line = QStringLiteral("[notif] scheduled %1 prayer notifications").arg(count);
    if (first)
        line += QStringLiteral(", next: ") + first->prayerName + QStringLiteral(" at ") +
                notif::instantText(first->dateTime);
    logLine(line);
}

void AppNotificationService::startForegroundPrayerWatcher() {
    // Replacing the object ends an earlier repeat, so starting twice does not leave two watchers.
    m_watcherRun = std::make_unique<QObject>();
    // Runs do not wait for each other.
    m_clock->repeat(seconds(20), *m_watcherRun, [this] {
        runDetached(checkForegroundPrayerAlerts(), QStringLiteral("[notif] foreground prayer alert"));
    });
}

void AppNotificationService::stopForegroundPrayerWatcher() {
    // Ends further runs only; a check already started works on its own copy of the items and goes
    // on.
    m_watcherRun.reset();
}

QCoro::Task<void> AppNotificationService::checkForegroundPrayerAlerts() {
    // Without items there is nothing to alert, and the preferences and the permission need not be
    // asked for.
    if (!m_initialized || m_upcomingPrayerItems.isEmpty())
        co_return;
    QCoro::Task<PrayerNotificationPreferences> reading = getPrayerPreferences();
    const PrayerNotificationPreferences preferences = co_await std::move(reading);
    if (!preferences.enabled)
        co_return;
    QCoro::Task<bool> allowed = areNotificationsEnabled();
    if (!co_await std::move(allowed))
        co_return;
    // Read after the waits above, so the time they took counts towards how late a prayer is.
    const qint64 now = m_clock->currentTime().toMSecsSinceEpoch();
    // A sync or cancel can replace the member while an alert is being shown; the copy keeps the
    // loop's items valid.
    const QList<PrayerNotificationScheduleItem> items = m_upcomingPrayerItems;
    for (const PrayerNotificationScheduleItem &item : items) {
        const bool eligible =
            item.prayerName == kJumuah
                ? preferences.jumuahReminderEnabled
                : !isFridayDhuhr(item) && preferences.selectedPrayers.contains(item.prayerName);
        if (!eligible)
            continue;
        // Whole seconds, truncated toward zero: from just under a second before until just under 60 after.
        const qint64 elapsed = (now - item.dateTime.toMSecsSinceEpoch()) / 1000;
        // A prayer 900 ms ahead gives -900 / 1000 = 0 and passes, one 1000 ms ahead gives -1 and
        // waits. At 59,999 ms past the result is 59 and still passes; at 60,000 ms it is 60 and
        // too late.
        if (elapsed < 0 || elapsed > 59)
            continue;
        // The time is part of the key, so the same prayer on another day counts as a new alert.
        const QString key = item.prayerName + QLatin1Char(':') + notif::instantText(item.dateTime);
        if (m_lastForegroundPrayerAlertKey == key)
            continue;
        platform::LocalNotifications &facility =
            platform::PluginRegistry::instance().require<platform::LocalNotifications>();
        QCoro::Task<void> showing = facility.show(prayerRequest(item, m_notificationIcon));
        co_await std::move(showing); // a failure records no key: the next run tries again
        m_lastForegroundPrayerAlertKey = key;
        if (m_prefs) {
            // The result of the write is not looked at; later runs compare with the member set
            // just before.
            QCoro::Task<bool> writing = m_prefs->setString(kAlertKey, key);
            co_await std::move(writing);
        }
        // At most one alert is shown per run.
        co_return;
    }
}

QCoro::Task<void> AppNotificationService::cancelPrayerNotifications() {
    auto ready = initialize();
    co_await ready;
    // Counted up before waiting for the lock, so a sync still fetching or queued gives up. One
    // already past its own check finishes first, and its stored alarms are then found and
    // cancelled here.
    const quint64 generation = ++m_prayerGeneration;
    QCoro::Task<void> locking = lockPrayerChanges();
    co_await std::move(locking);
    PrayerChangeLock lock{[this] { unlockPrayerChanges(); }};
    if (generation != m_prayerGeneration)
        co_return;
    m_upcomingPrayerItems.clear();
    stopForegroundPrayerWatcher();
    // Without this, the next change of day or place would start a sync again.
    stopPrayerRenewal();
    if (const QList<ScheduledAlarm> earlier = readScheduled(*store()); !earlier.isEmpty()) {
        QCoro::Task<QList<ScheduledAlarm>> cancelling = cancelAlarms(earlier);
        const QList<ScheduledAlarm> kept = co_await std::move(cancelling);
        // When every cancel succeeded the list is empty and the stored entry is removed; otherwise
        // the failed ones remain for the next attempt.
        QCoro::Task<void> writing = writeScheduled(*store(), kept);
        co_await std::move(writing);
    }
    // Runs even when no alarm was stored, so the timers follow the schedule in that case too.
    QCoro::Task<void> reconciling = reconcileTimers();
    co_await std::move(reconciling);
}

// Unlike syncPrayerNotifications, switched-off alarms make this return without cancelling
// anything.
QCoro::Task<void> AppNotificationService::syncPrayerNotificationsIfAllowed() {
    QCoro::Task<PrayerNotificationPreferences> reading = getPrayerPreferences();
    const PrayerNotificationPreferences preferences = co_await std::move(reading);
    if (!preferences.enabled)
        co_return;
    QCoro::Task<bool> allowed = areNotificationsEnabled();
    if (!co_await std::move(allowed))
        co_return;
    QCoro::Task<void> syncing = syncPrayerNotifications(true);
    co_await std::move(syncing);
}

} // namespace vorlan
