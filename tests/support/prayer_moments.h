#pragma once

#include "app/models/ummah_prayer_times.h"

#include <QTimeZone>

namespace vorlan::test {

// The snapshot with the moments of its five prayers on `date` in `zone`, then `tomorrowFajr` on the
// day after, as the prayer client gives them, so screens can follow the clock.
inline UmmahPrayerTimesSnapshot withMoments(UmmahPrayerTimesSnapshot snapshot, QDate date,
                                            const QTimeZone &zone, const QString &tomorrowFajr) {
    const auto at = [&](QDate day, const QString &text) {
        return QDateTime(day, QTime::fromString(text, QStringLiteral("HH:mm")), zone);
    };
    snapshot.moments = {{QStringLiteral("fajr"), snapshot.fajr, at(date, snapshot.fajr)},
                        {QStringLiteral("dhuhr"), snapshot.dhuhr, at(date, snapshot.dhuhr)},
                        {QStringLiteral("asr"), snapshot.asr, at(date, snapshot.asr)},
                        {QStringLiteral("maghrib"), snapshot.maghrib, at(date, snapshot.maghrib)},
                        {QStringLiteral("isha"), snapshot.isha, at(date, snapshot.isha)},
                        {QStringLiteral("fajr"), tomorrowFajr, at(date.addDays(1), tomorrowFajr)}};
    return snapshot;
}

} // namespace vorlan::test
