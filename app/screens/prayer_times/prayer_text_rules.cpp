/*
 * Supplies the fixed option lists and the text and time rules of the prayer page. The functions
 * keep no state: the clock, the zone and the translations come in as arguments, and the lists are
 * built once and returned by reference. Times arrive as "H:MM" text and are split by one shared
 * parser, used both to format a time and to decide whether it has passed. The date rules first
 * pick the place's zone, then compare within it.
 */
#include "app/screens/prayer_times/prayer_text_rules.h"

#include <QTimeZone>

namespace vorlan::prayer {
namespace {

// "H:MM..." read as two whole numbers; none when it is not that.
std::optional<std::pair<int, int>> hourAndMinute(const QString &trimmed) {
    if (trimmed.isEmpty() || !trimmed.contains(QLatin1Char(':')))
        return std::nullopt;
    // Parts after the second are ignored, so "17:05:30" gives 17 and 5, while "17:xx" gives none.
    // Ranges are not checked here; the callers deal with an hour such as 24 in their own way.
    const QStringList parts = trimmed.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts[0].toInt(&hourOk, 10);
    const int minute = parts[1].toInt(&minuteOk, 10);
    if (!hourOk || !minuteOk)
        return std::nullopt;
    return std::make_pair(hour, minute);
}

} // namespace

// The order matters beyond the display: methodLabel() falls back to the first entry.
const QList<PrayerCalculationOption> &calculationMethodOptions() {
    // The prayer-time service's own method ids and names.
    static const QList<PrayerCalculationOption> options = {
        {QStringLiteral("3"), QStringLiteral("Muslim World League")},
        {QStringLiteral("2"), QStringLiteral("ISNA")},
        {QStringLiteral("5"), QStringLiteral("Egypt")},
        {QStringLiteral("1"), QStringLiteral("Karachi")},
        {QStringLiteral("4"), QStringLiteral("Umm al-Qura")},
        {QStringLiteral("8"), QStringLiteral("Gulf Region")},
        {QStringLiteral("9"), QStringLiteral("Kuwait")},
        {QStringLiteral("11"), QStringLiteral("Singapore")},
        {QStringLiteral("13"), QStringLiteral("Turkey")},
    };
    return options;
}

// The ids are text, "0" and "1", and schoolLabel() compares against the same "0".
const QList<PrayerCalculationOption> &asrSchoolOptions() {
    static const QList<PrayerCalculationOption> options = {
        {QStringLiteral("0"), QStringLiteral("Standard")},
        {QStringLiteral("1"), QStringLiteral("Hanafi")},
    };
    return options;
}

// The alarm sheet pairs this list by index with its own array of times, and the page looks times
// and icons up by these exact names. A change here has to be made there too.
const QStringList &prayerTimeKeys() {
    static const QStringList keys = {
        QStringLiteral("Fajr"),    QStringLiteral("Sunrise"), QStringLiteral("Dhuhr"), QStringLiteral("Asr"),
        QStringLiteral("Maghrib"), QStringLiteral("Sunset"),  QStringLiteral("Isha")};
    return keys;
}

// These are the names the alarm sheet accepts for a toggle; Sunrise and Sunset are left out, so
// they get no chip.
const QStringList &dailyPrayerNames() {
    static const QStringList names = {QStringLiteral("Fajr"), QStringLiteral("Dhuhr"), QStringLiteral("Asr"),
                                      QStringLiteral("Maghrib"), QStringLiteral("Isha")};
    return names;
}

QString localizedPrayerName(const QString &name, bool friday, const AppLocalizations &texts) {
    // This test has to come before the plain "Dhuhr" one below, which would otherwise win on
    // Fridays as well.
    if (friday && name == u"Dhuhr")
        return texts.jumuah();
    if (name == u"Fajr")
        return texts.fajr();
    if (name == u"Sunrise")
        return texts.sunrise();
    if (name == u"Dhuhr")
        return texts.dhuhr();
    if (name == u"Asr")
        return texts.asr();
    if (name == u"Maghrib")
        return texts.maghrib();
    if (name == u"Sunset")
        return texts.sunset();
    if (name == u"Isha")
        return texts.isha();
    return name;
}

// The 24-hour form is returned without parsing, so "05:07" keeps its leading zero there and
// becomes "5:07 AM" in the other form.
QString formatPrayerTime(const QString &rawTime, bool use24HourTime) {
    const QString trimmed = rawTime.trimmed();
    if (use24HourTime)
        return trimmed;
    const auto parsed = hourAndMinute(trimmed);
    if (!parsed)
        return trimmed;
    // The second modulo handles negative hours, for which % gives a negative result in C++: -1
    // becomes 23, and 24 becomes 0.
    const int hour = ((parsed->first % 24) + 24) % 24;
    // Hours 0 and 12 both show as 12: "0:30" gives "12:30 AM", "12:30" gives "12:30 PM" and
    // "17:05" gives "5:05 PM".
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(shown) + QLatin1Char(':') +
           QStringLiteral("%1").arg(parsed->second, 2, 10, QLatin1Char('0')) +
           (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString formatPrayerCountdown(std::optional<qint64> minutes, const AppLocalizations &texts) {
    if (!minutes)
        return texts.liveLabel();
    // 125 minutes give "2:05" and -3 give "0:00". Hours are not wrapped at 24.
    const qint64 m = std::max<qint64>(0, *minutes);
    return QString::number(m / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString methodLabel(const QString &methodId) {
    for (const PrayerCalculationOption &option : calculationMethodOptions()) {
        if (option.id == methodId)
            return option.label;
    }
    // An unknown id still needs a name in the summary line, so the first option's label, Muslim
    // World League, stands in.
    return calculationMethodOptions().front().label;
}

QString schoolLabel(const QString &schoolId, const AppLocalizations &texts) {
    return schoolId == u"0" ? texts.methodStandard() : texts.methodHanafi();
}

// The source is matched by substring in lower case, so "Device" counts as "device". An empty
// source matches none of them and shows no action.
bool shouldShowLocationAction(const QString &locationSource) {
    const QString source = locationSource.toLower();
    return source.contains(u"ip") || source.contains(u"cache") || source.contains(u"default") ||
           source.contains(u"device");
}

QString locationActionLabel(const QString &locationSource, const AppLocalizations &texts) {
    // A place that came from the device is offered a refresh; the other sources are offered the
    // precise location.
    return locationSource.toLower().contains(u"device") ? texts.refreshLocation() : texts.preciseLocation();
}

namespace {

// The place's zone when the time-zone database knows it, else the device's.
QTimeZone placeZone(const QString &timezone, const Clock &clock) {
    // The id is checked before a QTimeZone is built, because an unknown id would give an invalid
    // zone and useless dates.
    if (!timezone.isEmpty()) {
        const QByteArray id = timezone.toUtf8();
        if (QTimeZone::isTimeZoneIdAvailable(id))
            return QTimeZone(id);
    }
    return clock.deviceTimeZone();
}

} // namespace

// The instant is converted before its date is taken. Thursday 22:30 UTC is already Friday 03:30 in
// "Asia/Karachi", so the answer there is true.
bool isFriday(const QString &timezone, const Clock &clock) {
    return clock.currentTime().toTimeZone(placeZone(timezone, clock)).date().dayOfWeek() == Qt::Friday;
}

bool hasPrayerTimePassed(const QString &rawTime, const QString &timezone, const Clock &clock) {
    const auto parsed = hourAndMinute(rawTime.trimmed());
    if (!parsed)
        return false;
    const QDateTime now = clock.currentTime();
    const QTimeZone zone = placeZone(timezone, clock);
    // "Today" is the date in the place's zone, which can differ from the device's date around
    // midnight.
    const QDate today = now.toTimeZone(zone).date();
    // Unlike formatPrayerTime(), no modulo is applied: an hour of 24 makes an invalid QTime and
    // counts as not passed.
    const QTime time(parsed->first, parsed->second);
    if (!time.isValid())
        return false;
    // Both sides are instants, so their zones need not match. At 13:05:00 exactly "13:05" has not
    // passed; one second later it has.
    return QDateTime(today, time, zone) < now;
}

} // namespace vorlan::prayer
