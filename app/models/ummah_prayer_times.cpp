/*
 * Turns a day of a prayer API answer into named times, finds the next prayer, and makes the
 * request parameters and cache keys for a place and its settings.
 * buildResolvedPrayerTimesFromAladhanDay normalizes seven time texts and passes them with the
 * day's zone to resolveUpcomingPrayer, which reads them as moments through parsePrayerDateTime.
 * nextPrayerAt does the same search over moments already worked out, and a snapshot uses it to
 * follow the clock. Where a zone name is unknown, the device's zone takes its place.
 */
#include "app/models/ummah_prayer_times.h"

#include "app/core/json_reader.h"

#include <QRegularExpression>

#include <cstdlib>

namespace vorlan::ummah {
namespace {

// The service's member names of the seven keys.
const std::array<const char *, 7> kTimingMembers = {"Fajr",    "Sunrise", "Dhuhr", "Asr",
                                                    "Maghrib", "Sunset",  "Isha"};

// Pads with zeros to two digits: 7 gives "07".
QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString yearText(int year) {
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// A zone the time-zone database knows, else none.
std::optional<QTimeZone> knownZone(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // An unknown name gives an invalid zone, not an error, hence the check that follows.
    QTimeZone zone(trimmed.toUtf8());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

// A missing member, one of another type and a parent that is no object all give null, so
// findCalendarDay can pass over an odd day instead of failing.
const Json *objectMember(const Json &object, const char *key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

} // namespace

// Runs parallel to kTimingMembers: the same index names the same time in both, so the two must
// change together.
const std::array<const char *, 7> kPrayerTimeKeys = {"fajr",    "sunrise", "dhuhr", "asr",
                                                     "maghrib", "sunset",  "isha"};
// The candidates for the next prayer. Sunrise and sunset are shown as times but are not in this
// list, so resolveUpcomingPrayer passes them over.
const std::array<const char *, 5> kPrayerKeys = {"fajr", "dhuhr", "asr", "maghrib", "isha"};

std::optional<QString> ResolvedPrayerTimes::time(const QString &key) const {
    // Keys are compared exactly, so case counts.
    for (const auto &[name, text] : prayerTimes) {
        if (name == key)
            return text;
    }
    return std::nullopt;
}

// Missing, null or blank gives "--:--". A text that starts with a time is cut to it, so "05:12
// (+03)" gives "05:12"; any other text is kept, trimmed. The "--:--" holds no numbers, so
// parsePrayerDateTime gives none for it.
QString normalizePrayerTimeString(const Json *value) {
    static const QRegularExpression leadingTime(QStringLiteral("^([0-9]{1,2}:[0-9]{2})"));
    if (!value || value->is_null())
        return QStringLiteral("--:--");
    const QString text = JsonReader::textFormOf(*value).trimmed();
    if (text.isEmpty())
        return QStringLiteral("--:--");
    const QRegularExpressionMatch match = leadingTime.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

std::optional<QDateTime> parsePrayerDateTime(QDate date, const QString &text, const QString &zone,
                                             const QTimeZone &deviceZone) {
    const QString trimmed = text.trimmed();
    // The colon ensures that the split gives at least two parts, so parts[1] exists. Further parts
    // are ignored: "05:12:30" is read as 05:12.
    if (!trimmed.contains(QLatin1Char(':')) || !date.isValid())
        return std::nullopt;
    const QStringList parts = trimmed.split(QLatin1Char(':'));
    const std::optional<qint64> hour = JsonReader::parseDecimalInteger(parts[0]);
    const std::optional<qint64> minute = JsonReader::parseDecimalInteger(parts[1]);
    // Far beyond any day: refused before the arithmetic could overflow.
    constexpr qint64 kLimit = 1'000'000;
    if (!hour || !minute || std::abs(*hour) > kLimit || std::abs(*minute) > kLimit)
        return std::nullopt;
    // An hour or minute past its range rolls over into the next day, as a calendar would.
    const qint64 total = *hour * 60 + *minute;
    // 25:10 makes a total of 1510, so 1 day and a rest of 70, which is 01:10 on the next day.
    qint64 days = total / 1440;
    qint64 rest = total % 1440;
    // Division in C++ cuts toward zero. A total of -30 gives 0 days and a rest of -30, turned here
    // into 1410 on the day before, 23:30. QTime needs a rest from 0 to 1439.
    if (rest < 0) {
        rest += 1440;
        --days;
    }
    const QDate day = date.addDays(days);
    const QTime time(int(rest / 60), int(rest % 60));
    const QDateTime moment(day, time, knownZone(zone).value_or(deviceZone));
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

std::optional<UpcomingPrayerResolution> resolveUpcomingPrayer(const QList<QPair<QString, QString>> &times,
                                                              const QString &zone, const QDateTime &now,
                                                              const QTimeZone &deviceZone) {
    // Now as the place's clock shows it; its date is the day on which the times are read. At 22:00
    // UTC on 1 March it is already 01:00 on 2 March in Asia/Riyadh.
    const QDateTime reference = now.toTimeZone(knownZone(zone).value_or(deviceZone));
    std::optional<UpcomingPrayerResolution> best;
    QDateTime bestMoment;
    for (const char *key : kPrayerKeys) {
        const QString name = QString::fromLatin1(key);
        std::optional<QString> text;
        for (const auto &[k, v] : times) {
            if (k == name) {
                text = v;
                break;
            }
        }
        if (!text)
            continue;
        // Each time is first read on today's date, and a passed one moves on by the step below. At
        // 21:00, a Fajr of 05:00 becomes tomorrow's, 480 minutes away. An unreadable time is
        // skipped, so the others can still win.
        std::optional<QDateTime> moment = parsePrayerDateTime(reference.date(), *text, zone, deviceZone);
        if (!moment)
            continue;
        // The same moment counts as passed: the next one is a whole day of seconds later.
        if (*moment <= reference)
            moment = moment->addSecs(86400);
        // Strictly earlier, so of two equal moments the one first in kPrayerKeys stays.
        if (!best || *moment < bestMoment) {
            best = UpcomingPrayerResolution{name, text->trimmed(), 0};
            bestMoment = *moment;
        }
    }
    if (!best)
        return std::nullopt;
    // Cut to whole seconds, then rounded up to minutes: 60 seconds give 1, 61 give (61 + 59) / 60
    // = 2, and less than a second gives 0.
    const qint64 seconds = reference.msecsTo(bestMoment) / 1000;
    best->minutesUntilNext = seconds > 0 ? (seconds + 59) / 60 : 0;
    return best;
}

std::optional<UpcomingPrayerResolution> nextPrayerAt(const QList<PrayerMoment> &moments,
                                                     const QDateTime &now) {
    // The first still to come; only when all have passed do they come round again, a day of
    // seconds at a time. Equal counts as passed.
    const auto earliest = [&](bool roll) {
        std::optional<UpcomingPrayerResolution> best;
        QDateTime bestMoment;
        for (const PrayerMoment &moment : moments) {
            QDateTime at = moment.at;
            if (!at.isValid())
                continue;
            if (at <= now) {
                if (!roll)
                    continue;
                // The whole days already passed, plus one, bring the moment past now. One that
                // lies 90000 seconds back moves on by 2 days and ends 82800 seconds ahead; one
                // exactly 86400 back also moves by 2, so it never lands on now.
                at = at.addSecs((at.secsTo(now) / 86400 + 1) * 86400);
            }
            if (!best || at < bestMoment) {
                best = UpcomingPrayerResolution{moment.key, moment.time.trimmed(), 0};
                bestMoment = at;
            }
        }
        if (best) {
            const qint64 seconds = now.msecsTo(bestMoment) / 1000;
            best->minutesUntilNext = seconds > 0 ? (seconds + 59) / 60 : 0;
        }
        return best;
    };
    // The pass without rolling goes first so that a real later moment wins. With two days in the
    // list, tomorrow's Fajr at 05:13 is taken, not today's 05:12 moved on by a day.
    if (std::optional<UpcomingPrayerResolution> ahead = earliest(false))
        return ahead;
    return earliest(true);
}

// Case does not matter here. A key outside the table, "sunset" among them, gets the general label.
QString labelForPrayer(const QString &key) {
    const QString lower = key.toLower();
    static const QList<QPair<QString, QString>> labels = {
        {QStringLiteral("fajr"), QStringLiteral("Fajr")},
        {QStringLiteral("dhuhr"), QStringLiteral("Dhuhr")},
        {QStringLiteral("asr"), QStringLiteral("Asr")},
        {QStringLiteral("maghrib"), QStringLiteral("Maghrib")},
        {QStringLiteral("isha"), QStringLiteral("Isha")},
        {QStringLiteral("sunrise"), QStringLiteral("Sunrise")},
    };
    for (const auto &[k, label] : labels) {
        if (k == lower)
            return label;
    }
    return QStringLiteral("Next Prayer");
}

// Covers both "device" and "saved device location". The empty result makes
// prayerApiQueryParameters leave the zone out of the request and leaves its field in the cache
// suffix empty.
QString resolvePrayerTimezone(const UmmahPrayerLocation &place) {
    if (place.source.toLower().contains(QLatin1String("device")))
        return {};
    return place.trimmedTimezone();
}

QString fixedDecimals(double value, int decimals) {
    // QString::number ignores the locale, so the decimal sign is a point in every language and the
    // cache keys stay the same: 21.5 with 3 decimals is "21.500".
    return QString::number(value, 'f', decimals);
}

QList<QPair<QString, QString>> prayerApiQueryParameters(const UmmahPrayerLocation &place,
                                                        const PrayerCalculationPreferences &preferences,
                                                        const QString &shafaq) {
    QList<QPair<QString, QString>> query = {
        {QStringLiteral("latitude"), fixedDecimals(place.latitude, 6)},
        {QStringLiteral("longitude"), fixedDecimals(place.longitude, 6)},
        {QStringLiteral("method"), preferences.method},
        {QStringLiteral("school"), preferences.school},
    };
    // The zone and the shafaq are sent only when not blank; the four parameters above are always
    // there.
    const QString zone = resolvePrayerTimezone(place);
    if (!zone.trimmed().isEmpty())
        query.append({QStringLiteral("timezonestring"), zone});
    if (!shafaq.trimmed().isEmpty())
        query.append({QStringLiteral("shafaq"), shafaq});
    return query;
}

// Joins the same settings that the request carries, so another method or school finds another
// entry. An empty zone keeps its place between the colons: "21.500:39.750::" and then method,
// school and shafaq.
QString prayerConfigCacheSuffix(const UmmahPrayerLocation &place,
                                const PrayerCalculationPreferences &preferences, const QString &shafaq) {
    // Three decimals (about 100 m): a fix that jitters in the last digits still finds its entry.
    return QStringList{fixedDecimals(place.latitude, 3),
                       fixedDecimals(place.longitude, 3),
                       resolvePrayerTimezone(place),
                       preferences.method,
                       preferences.school,
                       shafaq.trimmed().isEmpty() ? QStringLiteral("default") : shafaq}
        .join(QLatin1Char(':'));
}

// Day, month, year: "01-03-2026". findCalendarDay compares this text with the answer's, and
// prayerCacheKeyMonth reads it back out of a day key, so the form must stay in step with both.
QString dayText(QDate date) {
    return twoDigits(date.day()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-') +
           yearText(date.year());
}

QString dayCacheKey(QDate date, const QString &suffix) {
    return QStringLiteral("prayer:aladhan:") + dayText(date) + QLatin1Char(':') + suffix;
}

// Year first and the month unpadded, as in "2026-3", unlike in a day key. The month pattern in
// prayerCacheKeyMonth relies on this order.
QString monthCacheKey(QDate date, const QString &suffix) {
    return QStringLiteral("prayer:aladhan:calendar:") + QString::number(date.year()) + QLatin1Char('-') +
           QString::number(date.month()) + QLatin1Char(':') + suffix;
}

// Gives year and month, in that order, for both kinds of key. A day key has the month first, so
// its captures are swapped: "prayer:aladhan:01-03-2026:" gives 2026 and 3. A month key cannot
// match the day pattern, which wants two digits where it has "calendar".
std::optional<QPair<int, int>> prayerCacheKeyMonth(const QString &cacheKey) {
    static const QRegularExpression month(QStringLiteral("^prayer:aladhan:calendar:(-?[0-9]+)-([0-9]+):"));
    static const QRegularExpression day(QStringLiteral("^prayer:aladhan:[0-9]{2}-([0-9]{2})-(-?[0-9]+):"));
    if (const QRegularExpressionMatch m = month.match(cacheKey); m.hasMatch())
        return QPair<int, int>(m.captured(1).toInt(), m.captured(2).toInt());
    if (const QRegularExpressionMatch m = day.match(cacheKey); m.hasMatch())
        return QPair<int, int>(m.captured(2).toInt(), m.captured(1).toInt());
    return std::nullopt;
}

QDate placeToday(const UmmahPrayerLocation &place, const QDateTime &now, const QTimeZone &deviceZone) {
    // Goes by the place's own zone whatever its source, while resolvePrayerTimezone drops the zone
    // of a device place.
    return now.toTimeZone(knownZone(place.trimmedTimezone()).value_or(deviceZone)).date();
}

ResolvedPrayerTimes buildResolvedPrayerTimesFromAladhanDay(const Json &day, const QString &placeZone,
                                                           QDate date, const QDateTime &reference,
                                                           const QTimeZone &deviceZone) {
    const JsonReader in(day, "prayer day");
    const Json *meta = in.optionalObject("meta");
    const Json *timings = in.optionalObject("timings");
    const Json *dateObject = in.optionalObject("date");

    ResolvedPrayerTimes resolved;
    QString zone = meta ? JsonReader(*meta, "prayer day meta").trimmedText("timezone", QString()) : QString();
    // The zone named in the answer comes first; placeZone stands in only when that is missing or
    // blank.
    resolved.timezone = zone.isEmpty() ? placeZone : zone;

    Json times = Json::object();
    // Runs over all seven keys even without "timings", so the list has seven entries in a fixed
    // order, with "--:--" for what is missing.
    for (size_t i = 0; i < kPrayerTimeKeys.size(); ++i) {
        const Json *value = nullptr;
        if (timings) {
            const auto it = timings->find(kTimingMembers[i]);
            if (it != timings->end())
                value = &*it;
        }
        const QString text = normalizePrayerTimeString(value);
        resolved.prayerTimes.append({QString::fromLatin1(kPrayerTimeKeys[i]), text});
        times[kPrayerTimeKeys[i]] = text.toStdString();
    }

    // Has to come after the loop and the choice of zone, as it reads both results.
    const std::optional<UpcomingPrayerResolution> upcoming =
        resolveUpcomingPrayer(resolved.prayerTimes, resolved.timezone, reference, deviceZone);
    resolved.currentStatus = Json::object();
    // When no time could be read, "fajr" is only a filler; the null minutes below tell it from a
    // real answer.
    resolved.currentStatus["next_prayer"] =
        upcoming ? upcoming->nextPrayerKey.toStdString() : std::string("fajr");
    resolved.currentStatus["minutes_until_next"] =
        upcoming ? Json(upcoming->minutesUntilNext) : Json(nullptr);

    std::optional<QString> readable;
    if (dateObject)
        readable = JsonReader(*dateObject, "prayer day date").textForm("readable");
    // The answer's own wording of the date, or else one built from `date`, such as "01 03 2026".
    const QString dateLabel =
        readable.value_or(twoDigits(date.day()) + QLatin1Char(' ') + twoDigits(date.month()) +
                          QLatin1Char(' ') + yearText(date.year()));

    resolved.payload = Json::object();
    resolved.payload["date"] = dateLabel.toStdString();
    resolved.payload["timezone"] = resolved.timezone.toStdString();
    resolved.payload["prayer_times"] = std::move(times);
    // Copied, not moved, because the result carries the status on its own as well.
    resolved.payload["current_status"] = resolved.currentStatus;
    return resolved;
}

// The pointers lead into `answer`, which must outlive them and stay unchanged. Elements that are
// no objects are left out, so a position in the result is not a day number.
std::vector<const Json *> calendarDays(const Json &answer, const char *listKey) {
    std::vector<const Json *> days;
    if (!answer.is_object())
        return days;
    const auto list = answer.find(listKey);
    if (list == answer.end() || !list->is_array())
        return days;
    for (const Json &element : *list) {
        if (element.is_object())
            days.push_back(&element);
    }
    return days;
}

// Finds the day by its written date, "01-03-2026" under date.gregorian.date, not by its position.
// Days without that text are passed over.
const Json *findCalendarDay(const std::vector<const Json *> &days, QDate date) {
    const QString wanted = dayText(date);
    for (const Json *day : days) {
        const Json *dateObject = objectMember(*day, "date");
        const Json *gregorian = dateObject ? objectMember(*dateObject, "gregorian") : nullptr;
        if (!gregorian)
            continue;
        const auto text = gregorian->find("date");
        if (text != gregorian->end() && !text->is_null() && JsonReader::textFormOf(*text).trimmed() == wanted)
            return day;
    }
    return nullptr;
}

} // namespace vorlan::ummah

namespace vorlan {

UmmahPrayerTimesSnapshot UmmahPrayerTimesSnapshot::at(const QDateTime &now) const {
    UmmahPrayerTimesSnapshot moved = *this;
    const std::optional<ummah::UpcomingPrayerResolution> upcoming = ummah::nextPrayerAt(moments, now);
    // None means that no moment is valid; the copy then keeps its former next prayer.
    if (!upcoming)
        return moved;
    // Only the next prayer's three fields change. The moments stay as they were, so the result can
    // be moved again to another time.
    moved.nextPrayer = ummah::labelForPrayer(upcoming->nextPrayerKey);
    moved.nextPrayerTime = upcoming->time;
    moved.minutesUntilNextPrayer = upcoming->minutesUntilNext;
    return moved;
}

} // namespace vorlan
