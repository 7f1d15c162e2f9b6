#pragma once

#include "app/core/clock.h"
#include "app/l10n/app_localizations.h"

#include <QList>
#include <QString>

#include <optional>

// The prayer page's text rules: plain functions of their inputs, shared by the prayer-times
// screen, its alarm sheet and the home screen's next-prayer card.
namespace vorlan::prayer {

// One choice of a calculation setting: the id sent to the prayer-time service and its label.
struct PrayerCalculationOption {
    QString id;
    QString label;
};

// The calculation methods in the order the chips show them; the labels are the same in every
// language.
const QList<PrayerCalculationOption> &calculationMethodOptions();
// The Asr schools, with their English labels (shown through schoolLabel).
const QList<PrayerCalculationOption> &asrSchoolOptions();

// The seven times of a day in page order, and the five prayers that can get an alarm.
const QStringList &prayerTimeKeys();
const QStringList &dailyPrayerNames();

// The prayer's name in the current language; "Dhuhr" on a Friday is Jumu'ah; any other name,
// such as "Next Prayer", comes back unchanged.
QString localizedPrayerName(const QString &name, bool friday, const AppLocalizations &texts = l10n());
// The time to show: the trimmed text in 24-hour form, else "h:mm AM/PM" of an "H:MM" text, the
// hour taken modulo 24 first; anything unreadable comes back trimmed.
QString formatPrayerTime(const QString &rawTime, bool use24HourTime);
// "H:MM" of the minutes left (none: the live label); negative minutes count as none left.
QString formatPrayerCountdown(std::optional<qint64> minutes, const AppLocalizations &texts = l10n());
// The method's label; an id outside the list shows the default method's.
QString methodLabel(const QString &methodId);
// "0" is Standard, anything else Hanafi.
QString schoolLabel(const QString &schoolId, const AppLocalizations &texts = l10n());
bool shouldShowLocationAction(const QString &locationSource);
QString locationActionLabel(const QString &locationSource, const AppLocalizations &texts = l10n());

// Whether the place's date, now, is a Friday: in its zone when the time-zone database knows it, else
// on the device's clock, as "today" is.
bool isFriday(const QString &timezone, const Clock &clock);
// Whether today's "H:MM" lies strictly before now: in the zone when the time-zone database knows
// it, else on the device's clock. Unreadable times have not passed.
bool hasPrayerTimePassed(const QString &rawTime, const QString &timezone, const Clock &clock);

} // namespace vorlan::prayer
