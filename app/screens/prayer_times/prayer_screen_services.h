#pragma once

#include "app/core/async_value.h"
#include "app/core/clock.h"
#include "app/models/ummah_prayer_times.h"

#include <QStringList>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <memory>

namespace vorlan {

// The user's alarm choices as the prayer-times screen and its alarm sheet see them: alarms on,
// the daily prayers chosen by English name (in order), and the separate Jumu'ah reminder.
struct PrayerAlarmChoices {
    bool enabled = true;
    QStringList selectedPrayers = {QStringLiteral("Fajr"), QStringLiteral("Dhuhr"), QStringLiteral("Asr"),
                                   QStringLiteral("Maghrib"), QStringLiteral("Isha")};
    bool jumuahReminderEnabled = true;

    PrayerAlarmChoices copyWith(bool newEnabled) const {
        PrayerAlarmChoices copy = *this;
        copy.enabled = newEnabled;
        return copy;
    }
    // {"enabled", "selectedPrayers", "jumuahReminderEnabled"}: what the sheets pass in and out.
    QVariantMap toVariant() const;
    // Missing members keep their defaults.
    static PrayerAlarmChoices fromVariant(const QVariant &value);
    friend bool operator==(const PrayerAlarmChoices &, const PrayerAlarmChoices &) = default;
};

// {"method", "school"} of the calculation choices, as the sheets pass them.
QVariantMap calculationToVariant(const PrayerCalculationPreferences &preferences);
PrayerCalculationPreferences calculationFromVariant(const QVariant &value);

// What the prayer-times screen asks of the prayer client.
class PrayerTimesClient {
public:
    virtual ~PrayerTimesClient() = default;
    // Today's times, app-wide: refreshing it also refreshes the home screen's card.
    virtual AsyncValue<UmmahPrayerTimesSnapshot> &prayerTimes() = 0;
    // The holder of the 24-hour choice that the home screen reads.
    virtual AsyncValueBase &timeFormat() = 0;
    virtual QCoro::Task<PrayerCalculationPreferences> getPrayerCalculationPreferences() = 0;
    virtual QCoro::Task<void> savePrayerCalculationPreferences(PrayerCalculationPreferences preferences) = 0;
    // Prompts for location permission and saves the device's place; fails with the sentence to show.
    virtual QCoro::Task<void> requestPrecisePrayerLocation() = 0;
};

// What the screen asks of the notification and push services.
class PrayerAlarmService {
public:
    virtual ~PrayerAlarmService() = default;
    virtual QCoro::Task<bool> areNotificationsEnabled() = 0;
    virtual QCoro::Task<bool> requestRealtimePermissionFlow() = 0;
    virtual QCoro::Task<bool> canSchedulePrayerAlarms() = 0;
    virtual QCoro::Task<bool> requestPrayerAlarmPermission() = 0;
    virtual QCoro::Task<PrayerAlarmChoices> getPrayerPreferences() = 0;
    // Stores the choices, then syncs (on) or cancels (off) the alarms; failures reach the caller.
    virtual QCoro::Task<void> savePrayerPreferences(PrayerAlarmChoices choices) = 0;
    virtual QCoro::Task<void> syncPrayerNotifications() = 0;
    // Drops this installation from the backend's prayer pushes.
    virtual QCoro::Task<void> disablePrayerPushRegistration() = 0;
};

// Everything outside the screen, with the clock that dates the Friday rule, the passed rows and
// the refresh timer.
struct PrayerScreenServices {
    std::shared_ptr<PrayerTimesClient> client;
    std::shared_ptr<PrayerAlarmService> alarms;
    Clock *clock = &Clock::system();

    // The app's own, or what a test put in their place.
    static PrayerScreenServices app();
    // Screens opened from now on use these; an empty value goes back to the app's own.
    static void setForTests(std::optional<PrayerScreenServices> services);
};

// The app's prayer client: the app-wide holders and the shared UmmahApiService.
class AppPrayerTimesClient : public PrayerTimesClient {
public:
    AsyncValue<UmmahPrayerTimesSnapshot> &prayerTimes() override;
    AsyncValueBase &timeFormat() override;
    QCoro::Task<PrayerCalculationPreferences> getPrayerCalculationPreferences() override;
    QCoro::Task<void> savePrayerCalculationPreferences(PrayerCalculationPreferences preferences) override;
    QCoro::Task<void> requestPrecisePrayerLocation() override;
};

// The app's notification service. The alarm choices are kept under the notification service's
// keys and the push unregistration is empty until those services offer them.
class AppPrayerAlarmService : public PrayerAlarmService {
public:
    static inline const QString kEnabledKey = QStringLiteral("vorlan_prayer_notif_enabled");
    static inline const QString kSelectedKey = QStringLiteral("vorlan_prayer_notif_selected");
    static inline const QString kJumuahKey = QStringLiteral("vorlan_jumuah_notif_enabled");

    QCoro::Task<bool> areNotificationsEnabled() override;
    QCoro::Task<bool> requestRealtimePermissionFlow() override;
    QCoro::Task<bool> canSchedulePrayerAlarms() override;
    QCoro::Task<bool> requestPrayerAlarmPermission() override;
    QCoro::Task<PrayerAlarmChoices> getPrayerPreferences() override;
    QCoro::Task<void> savePrayerPreferences(PrayerAlarmChoices choices) override;
    QCoro::Task<void> syncPrayerNotifications() override;
    QCoro::Task<void> disablePrayerPushRegistration() override;
};

} // namespace vorlan
