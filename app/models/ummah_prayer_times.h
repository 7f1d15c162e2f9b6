#pragma once

#include "app/models/ummah_prayer_location.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <qqmlintegration.h>

#include <array>
#include <optional>
#include <vector>

namespace vorlan {

// The calculation method and Asr school ids, sent to the prayer-time service unchanged.
struct PrayerCalculationPreferences {
    QString method = QStringLiteral("3");
    QString school = QStringLiteral("1");

    friend bool operator==(const PrayerCalculationPreferences &,
                           const PrayerCalculationPreferences &) = default;
};

// A prayer's moment, with its time as the service gave it.
struct PrayerMoment {
    QString key; // "fajr" ... "isha"
    QString time;
    QDateTime at;
    friend bool operator==(const PrayerMoment &, const PrayerMoment &) = default;
};

// Today's prayer times for one place, with the next prayer and the minutes until it.
class UmmahPrayerTimesSnapshot {
    Q_GADGET
    QML_VALUE_TYPE(ummahPrayerTimesSnapshot)
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QString timezone MEMBER timezone CONSTANT)
    Q_PROPERTY(QString nextPrayer MEMBER nextPrayer CONSTANT)
    Q_PROPERTY(QString nextPrayerTime MEMBER nextPrayerTime CONSTANT)
    Q_PROPERTY(QString fajr MEMBER fajr CONSTANT)
    Q_PROPERTY(QString sunrise MEMBER sunrise CONSTANT)
    Q_PROPERTY(QString dhuhr MEMBER dhuhr CONSTANT)
    Q_PROPERTY(QString asr MEMBER asr CONSTANT)
    Q_PROPERTY(QString maghrib MEMBER maghrib CONSTANT)
    Q_PROPERTY(QString sunset MEMBER sunset CONSTANT)
    Q_PROPERTY(QString isha MEMBER isha CONSTANT)
    // Null when no prayer time could be read.
    Q_PROPERTY(QVariant minutesUntilNextPrayer READ minutesValue CONSTANT)
    Q_PROPERTY(QString locationLabel MEMBER locationLabel CONSTANT)
    Q_PROPERTY(QString locationSource MEMBER locationSource CONSTANT)
public:
    QString date;
    QString timezone;
    QString nextPrayer;
    QString nextPrayerTime;
    QString fajr, sunrise, dhuhr, asr, maghrib, sunset, isha;
    std::optional<qint64> minutesUntilNextPrayer;
    QString locationLabel;
    QString locationSource;
    // Today's readable prayers, then tomorrow's Fajr, earliest first: what the next prayer becomes as
    // the clock moves on.
    QList<PrayerMoment> moments;

    // The same day at `now`: the next prayer and its minutes follow the clock.
    UmmahPrayerTimesSnapshot at(const QDateTime &now) const;

    QVariant minutesValue() const {
        return minutesUntilNextPrayer ? QVariant(*minutesUntilNextPrayer) : QVariant();
    }
    friend bool operator==(const UmmahPrayerTimesSnapshot &, const UmmahPrayerTimesSnapshot &) = default;
};

// One prayer moment of the alarm schedule.
struct PrayerNotificationScheduleItem {
    QString prayerName; // "Fajr" ... "Isha"
    QString time;       // HH:MM as the service gives it
    QDateTime dateTime; // in `timezone`, or in the device's zone when that is empty
    QString timezone;
    QString locationLabel;
};

namespace ummah {

using Json = nlohmann::ordered_json;

// The seven keys of a day, in their order.
extern const std::array<const char *, 7> kPrayerTimeKeys;
// The five prayers that can be next, in their order.
extern const std::array<const char *, 5> kPrayerKeys;

// One day's times, its zone and the service's own words for the date.
struct ResolvedPrayerTimes {
    Json payload;
    QList<QPair<QString, QString>> prayerTimes; // key -> normalised time text, in kPrayerTimeKeys order
    Json currentStatus;
    QString timezone;

    // The normalised text of a key, or none.
    std::optional<QString> time(const QString &key) const;
};

struct UpcomingPrayerResolution {
    QString nextPrayerKey;
    QString time;
    qint64 minutesUntilNext = 0;
};

// "HH:MM" at the start of the value's text (a zone note after it dropped); blank or absent: "--:--".
QString normalizePrayerTimeString(const Json *value);
// The moment of an "H:MM" text on that date: in `zone` when the time-zone database knows it, else in
// `deviceZone`. None when the text holds no hour and minute.
std::optional<QDateTime> parsePrayerDateTime(QDate date, const QString &text, const QString &zone,
                                             const QTimeZone &deviceZone);
// The next of the five prayers after `now`: a time not after it is tomorrow's, 86 400 s later.
std::optional<UpcomingPrayerResolution> resolveUpcomingPrayer(const QList<QPair<QString, QString>> &times,
                                                              const QString &zone, const QDateTime &now,
                                                              const QTimeZone &deviceZone);
QString labelForPrayer(const QString &key);
// The first moment after `now`; moments that have all passed come round again a day of seconds
// later, as a day without its morrow does.
std::optional<UpcomingPrayerResolution> nextPrayerAt(const QList<PrayerMoment> &moments,
                                                     const QDateTime &now);

// The zone sent to the service: none for a device place (the service derives it), else the place's.
QString resolvePrayerTimezone(const UmmahPrayerLocation &place);
// The query of the day and month requests, in the order the service documents.
QList<QPair<QString, QString>> prayerApiQueryParameters(const UmmahPrayerLocation &place,
                                                        const PrayerCalculationPreferences &preferences,
                                                        const QString &shafaq);
// lat:lon:zone:method:school:shafaq, coordinates to three decimals.
QString prayerConfigCacheSuffix(const UmmahPrayerLocation &place,
                                const PrayerCalculationPreferences &preferences, const QString &shafaq);
// ASCII digits whatever the app language.
QString fixedDecimals(double value, int decimals);
QString dayText(QDate date); // DD-MM-YYYY
QString dayCacheKey(QDate date, const QString &suffix);
QString monthCacheKey(QDate date, const QString &suffix);
// The year and month of a prayer cache key, or none for a key of another kind.
std::optional<QPair<int, int>> prayerCacheKeyMonth(const QString &cacheKey);

// The place's day: the date in the place's zone when the time-zone database knows it, else the
// device's date.
QDate placeToday(const UmmahPrayerLocation &place, const QDateTime &now, const QTimeZone &deviceZone);

// A day object of the service, read into times; `placeZone` stands in when the day names no zone.
// The upcoming prayer of the payload is the one after `reference`. Members of the wrong kind fail.
ResolvedPrayerTimes buildResolvedPrayerTimesFromAladhanDay(const Json &day, const QString &placeZone,
                                                           QDate date, const QDateTime &reference,
                                                           const QTimeZone &deviceZone);
// The day objects of a month answer's "data" list (or of `listKey`); none when there is no list.
std::vector<const Json *> calendarDays(const Json &answer, const char *listKey = "data");
// The first day whose Gregorian date is `date`.
const Json *findCalendarDay(const std::vector<const Json *> &days, QDate date);

} // namespace ummah
} // namespace vorlan
