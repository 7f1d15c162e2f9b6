/*
 * Connects the prayer times screen to the app-wide services behind it. PrayerScreenServices::app()
 * hands out a prayer client, an alarm service and a clock, or the set that a test has put in their
 * place. The client forwards to the providers of AppScope, while the alarm service forwards to
 * AppNotificationService and reads and writes the alarm choices in the preference store. Choices
 * and calculation settings cross to QML and back as variant maps, where a key that is absent
 * leaves the default standing.
 */
#include "app/screens/prayer_times/prayer_screen_services.h"

#include "app/core/errors.h"
#include "app/providers/app_scope.h"
#include "app/services/app_notification_service.h"
#include "app/services/ummah_api_service.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QJSValue>

namespace vorlan {
namespace {

// A sheet's answer may come back from QML as a script value.
QVariantMap mapOf(const QVariant &value) {
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

// The one slot that app() reads and setForTests() writes. As a function-local static it is built
// on first use, whatever the order in which other statics are set up.
std::optional<PrayerScreenServices> &testServices() {
    static std::optional<PrayerScreenServices> services;
    return services;
}

// Looked up in the registry on each call. Without a registered store it throws, so callers can use
// the reference without a null check.
platform::PreferenceStore &preferenceStore() {
    auto *prefs = platform::PluginRegistry::instance().get<platform::PreferenceStore>();
    if (!prefs)
        throw Error("no preference store is registered");
    return *prefs;
}

// Turns a refused write, reported as false, into an Error that names the key. Both parameters are
// taken by value, so they live in the coroutine's own frame while it is suspended.
QCoro::Task<void> writeOrThrow(QCoro::Task<bool> write, QString key) {
    const bool stored = co_await std::move(write);
    if (!stored)
        throw Error(QStringLiteral("the preference store refused ") + key);
}

} // namespace

QVariantMap PrayerAlarmChoices::toVariant() const {
    return {{QStringLiteral("enabled"), enabled},
            {QStringLiteral("selectedPrayers"), selectedPrayers},
            {QStringLiteral("jumuahReminderEnabled"), jumuahReminderEnabled}};
}

// Each key is tested before it is read, because a missing key would otherwise turn into false or
// an empty list. A map with only "enabled" = false therefore changes that field alone, while a
// "selectedPrayers" that is present but empty does clear the list.
PrayerAlarmChoices PrayerAlarmChoices::fromVariant(const QVariant &value) {
    const QVariantMap map = mapOf(value);
    PrayerAlarmChoices choices;
    if (map.contains(QStringLiteral("enabled")))
        choices.enabled = map.value(QStringLiteral("enabled")).toBool();
    if (map.contains(QStringLiteral("selectedPrayers")))
        choices.selectedPrayers = map.value(QStringLiteral("selectedPrayers")).toStringList();
    if (map.contains(QStringLiteral("jumuahReminderEnabled")))
        choices.jumuahReminderEnabled = map.value(QStringLiteral("jumuahReminderEnabled")).toBool();
    return choices;
}

QVariantMap calculationToVariant(const PrayerCalculationPreferences &preferences) {
    return {{QStringLiteral("method"), preferences.method}, {QStringLiteral("school"), preferences.school}};
}

// Follows the same rule as the alarm choices: a map with only "school" keeps the default method,
// and a value that is no map gives the defaults throughout.
PrayerCalculationPreferences calculationFromVariant(const QVariant &value) {
    const QVariantMap map = mapOf(value);
    PrayerCalculationPreferences preferences;
    if (map.contains(QStringLiteral("method")))
        preferences.method = map.value(QStringLiteral("method")).toString();
    if (map.contains(QStringLiteral("school")))
        preferences.school = map.value(QStringLiteral("school")).toString();
    return preferences;
}

PrayerScreenServices PrayerScreenServices::app() {
    if (testServices())
        return *testServices();
    // Created at the first call that finds no test services, then shared: each later caller gets
    // the same client and alarm service.
    static const auto client = std::make_shared<AppPrayerTimesClient>();
    static const auto alarms = std::make_shared<AppPrayerAlarmService>();
    return {client, alarms, &Clock::system()};
}

// An empty optional brings the app's own services back. Since app() returns a copy, a caller that
// already holds a set keeps it; only later calls see the change.
void PrayerScreenServices::setForTests(std::optional<PrayerScreenServices> services) {
    testServices() = std::move(services);
}

// ---- The app's prayer client ----

AsyncValue<UmmahPrayerTimesSnapshot> &AppPrayerTimesClient::prayerTimes() {
    return AppScope::instance().prayerTimesProvider();
}

AsyncValueBase &AppPrayerTimesClient::timeFormat() {
    return AppScope::instance().prayerTimeFormatProvider();
}

// The preferences are at hand without waiting; the coroutine only wraps them in the task that the
// interface asks for.
QCoro::Task<PrayerCalculationPreferences> AppPrayerTimesClient::getPrayerCalculationPreferences() {
    co_return AppScope::instance().ummahApiServiceProvider().getPrayerCalculationPreferences();
}

QCoro::Task<void>
AppPrayerTimesClient::savePrayerCalculationPreferences(PrayerCalculationPreferences preferences) {
    auto save = AppScope::instance().ummahApiServiceProvider().savePrayerCalculationPreferences(preferences);
    co_await save;
}

QCoro::Task<void> AppPrayerTimesClient::requestPrecisePrayerLocation() {
    auto request = AppScope::instance().ummahApiServiceProvider().requestPrecisePrayerLocation();
    co_await request;
}

// ---- The app's notification service ----

QCoro::Task<bool> AppPrayerAlarmService::areNotificationsEnabled() {
    // The service's own task is passed straight on, so its result or exception reaches the caller
    // unchanged.
    return AppNotificationService::instance().areNotificationsEnabled();
}

QCoro::Task<bool> AppPrayerAlarmService::requestRealtimePermissionFlow() {
    return AppNotificationService::instance().requestRealtimePermissionFlow();
}

QCoro::Task<bool> AppPrayerAlarmService::canSchedulePrayerAlarms() {
    return AppNotificationService::instance().canSchedulePrayerAlarms();
}

QCoro::Task<bool> AppPrayerAlarmService::requestPrayerAlarmPermission() {
    return AppNotificationService::instance().requestPrayerAlarmPermission();
}

QCoro::Task<PrayerAlarmChoices> AppPrayerAlarmService::getPrayerPreferences() {
    // Initialization finishes before the store is looked up and read; if it throws, no choices are
    // returned.
    auto init = AppNotificationService::instance().initialize();
    co_await init;
    const platform::PreferenceStore &prefs = preferenceStore();
    PrayerAlarmChoices choices;
    // An absent key counts as on, here and for the Jumuah reminder; only a stored false switches
    // either off.
    choices.enabled = prefs.getBool(kEnabledKey).value_or(true);
    choices.jumuahReminderEnabled = prefs.getBool(kJumuahKey).value_or(true);
    // A stored empty list means no daily prayer; only an absent key gives the five.
    if (const auto selected = prefs.getStringList(kSelectedKey))
        choices.selectedPrayers = *selected;
    co_return choices;
}

// Stores the three choices one after another, then syncs the notifications. A refused write throws
// at its co_await, so the later writes and the sync do not run, while the values written before it
// stay stored. If the list is refused, for example, the new "enabled" value is already in the
// store.
QCoro::Task<void> AppPrayerAlarmService::savePrayerPreferences(PrayerAlarmChoices choices) {
    auto init = AppNotificationService::instance().initialize();
    co_await init;
    platform::PreferenceStore &prefs = preferenceStore();
    auto enabled = writeOrThrow(prefs.setBool(kEnabledKey, choices.enabled), kEnabledKey);
    co_await enabled;
    auto selected = writeOrThrow(prefs.setStringList(kSelectedKey, choices.selectedPrayers), kSelectedKey);
    co_await selected;
    auto jumuah = writeOrThrow(prefs.setBool(kJumuahKey, choices.jumuahReminderEnabled), kJumuahKey);
    co_await jumuah;
    // The sync reads the stored choices again and cancels the alarms when they are off.
    auto sync = AppNotificationService::instance().syncPrayerNotifications();
    co_await sync;
}

QCoro::Task<void> AppPrayerAlarmService::syncPrayerNotifications() {
    return AppNotificationService::instance().syncPrayerNotifications();
}

QCoro::Task<void> AppPrayerAlarmService::disablePrayerPushRegistration() {
    co_return;
}

} // namespace vorlan
