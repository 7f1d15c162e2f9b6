/*
 * Checks how a place and a moment become a day's prayer times, the next prayer and a schedule of
 * notifications. The first tests call the plain rules directly; the fixture tests save a place,
 * close the IP services, set the clock, route day or month answers on the fake server and then
 * call the service. The place gives the zone, zone and clock give the date, and the date selects a
 * cached or requested day, with the stored month as a reserve. Cache writes and renewals can end
 * after the caller has its answer, so the tests wait with settle() or waitUntil() before they look
 * at the store or change it for another case.
 */
#include "ummah_rig.h"

namespace vorlan {
namespace {

using namespace test;

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// Sunrise and sunset are fixed and sit among the five prayers, so a search that fails to skip them
// would return a wrong key.
QList<QPair<QString, QString>> times(const QString &fajr, const QString &dhuhr, const QString &asr,
                                     const QString &maghrib, const QString &isha) {
    return {{"fajr", fajr},       {"sunrise", "06:00"}, {"dhuhr", dhuhr}, {"asr", asr},
            {"maghrib", maghrib}, {"sunset", "18:00"},  {"isha", isha}};
}

// ---- The rules of a day ----

TEST(PrayerTimeText, KeepsTheHourAndMinutesAtTheStart) {
    // The text is trimmed and cut after the minutes, and the hour is not padded: " 5:07 (EET) "
    // gives "5:07". The time must stand at the start with at most two hour digits, so "123:45"
    // does not match and is kept whole, as "soon" is. Blank text and null become "--:--", and
    // another type is taken by its text.
    const std::vector<std::pair<Json, QString>> cases = {
        {"05:07", "05:07"}, {" 5:07 (EET) ", "5:07"}, {"05:07:30", "05:07"}, {"", "--:--"},  {"   ", "--:--"},
        {nullptr, "--:--"}, {"soon", "soon"},         {"123:45", "123:45"},  {Json(7), "7"},
    };
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(ummah::normalizePrayerTimeString(&value), expected);
    }
    // A null pointer, for a member that is not there, gives the same dashes as a JSON null.
    EXPECT_EQ(ummah::normalizePrayerTimeString(nullptr), "--:--");
}

struct UpcomingCase {
    const char *name;
    QDateTime now;
    QList<QPair<QString, QString>> times;
    QString zone;
    QString next; // "" for none
    qint64 minutes;
};

// The search looks strictly after now, in the wall time of the given zone, and moves on to the
// next day once all five have passed. Minutes are not cut down: 59.5 seconds count as 1, and 2 h
// 29 min 59 s count as 150.
TEST(UpcomingPrayer, IsTheEarliestOfTheFiveAfterNow) {
    const auto day = times("05:00", "12:10", "15:30", "18:00", "19:30");
    // At 23:00 the 05:00 Fajr has passed, so it counts a day later: 6 hours, or 360 minutes. At
    // exactly 12:10 Dhuhr no longer counts, and Asr is 200 minutes away. At 05:30 sunrise would be
    // nearest, yet the answer is Dhuhr after 400 minutes. Where Maghrib and Isha share 18:00, the
    // one listed first wins.
    const std::vector<UpcomingCase> cases = {
        {"after isha: fajr a day of seconds later", utc(2026, 3, 10, 23, 0), day, "UTC", "fajr", 360},
        {"before fajr", utc(2026, 3, 10, 4, 0), day, "UTC", "fajr", 60},
        {"the same moment has passed", utc(2026, 3, 10, 12, 10), day, "UTC", "asr", 200},
        {"59.5 s before asr", utc(2026, 3, 10, 15, 29, 0, 500), day, "UTC", "asr", 1},
        {"a second after asr", utc(2026, 3, 10, 15, 30, 1), day, "UTC", "maghrib", 150},
        {"a tie goes to the earlier prayer", utc(2026, 3, 10, 17, 0),
         times("05:00", "12:10", "15:30", "18:00", "18:00"), "UTC", "maghrib", 60},
        {"sunrise never counts", utc(2026, 3, 10, 5, 30), day, "UTC", "dhuhr", 400},
        {"an unreadable time is skipped", utc(2026, 3, 10, 13, 0),
         times("05:00", "12:10", "--:--", "x", "19:30"), "UTC", "isha", 390},
        {"nothing readable", utc(2026, 3, 10, 13, 0), times("--:--", "", "x:y", "?", "soon"), "UTC", "", 0},
        // 21:00 UTC is midnight in Riyadh: the day there has just begun.
        {"the zone's own day", utc(2026, 3, 10, 21, 0), day, "Asia/Riyadh", "fajr", 300},
        // An unknown zone is the device's (UTC here), where Isha has passed.
        {"an unknown zone", utc(2026, 3, 10, 21, 0), day, "Mars/Olympus", "fajr", 480},
    };
    for (const UpcomingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the device's zone, used when the named one is unknown. UTC keeps
        // the expected minutes independent of the machine that runs the test.
        const auto upcoming = ummah::resolveUpcomingPrayer(c.times, c.zone, c.now, QTimeZone::utc());
        if (c.next.isEmpty()) {
            EXPECT_FALSE(upcoming);
            continue;
        }
        ASSERT_TRUE(upcoming);
        EXPECT_EQ(upcoming->nextPrayerKey, c.next);
        EXPECT_EQ(upcoming->minutesUntilNext, c.minutes);
    }
}

TEST(NextPrayerAt, IsTheFirstMomentStillToComeAndRollsOnlyWhenAllHavePassed) {
    // London's day before the clocks go back: today's Fajr a day on (04:48 UTC) would beat
    // tomorrow's own (04:49 UTC).
    const QList<PrayerMoment> moments = {{"fajr", "05:48", utc(2026, 10, 24, 4, 48)},
                                         {"isha", "19:20", utc(2026, 10, 24, 18, 20)},
                                         {"fajr", "04:49", utc(2026, 10, 25, 4, 49)}};
    // From 21:30 to 04:49 UTC are 7 h 19 min, or 439 minutes. In the last row every moment has
    // passed at 05:00 on the 25th; a day on, the first Fajr falls at 04:48 and is still behind, so
    // Isha at 18:20 UTC is next, 800 minutes away.
    const struct {
        const char *name;
        QDateTime now;
        QString time;
        qint64 minutes;
    } cases[] = {
        {"before isha", utc(2026, 10, 24, 18, 0), "19:20", 20},
        {"after isha: tomorrow's own fajr", utc(2026, 10, 24, 21, 30), "04:49", 439},
        {"all passed: the earliest a day on", utc(2026, 10, 25, 5, 0), "19:20", 800},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto next = ummah::nextPrayerAt(moments, c.now);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->time, c.time);
        EXPECT_EQ(next->minutesUntilNext, c.minutes);
    }
    // With no moments there is nothing to roll to the next day, so the result is empty.
    EXPECT_FALSE(ummah::nextPrayerAt({}, utc(2026, 10, 24, 0, 0)));
}

TEST(PrayerMoment, IsTheWallClockOfTheZoneOnThatDateAcrossSummerTime) {
    const QTimeZone device = QTimeZone::utc();
    // London moves its clocks on 28 March 2027: 05:00 is 05:00 UTC before and 04:00 UTC after.
    EXPECT_EQ(ummah::parsePrayerDateTime(QDate(2027, 3, 27), "05:00", "Europe/London", device)->toUTC(),
              utc(2027, 3, 27, 5, 0));
    EXPECT_EQ(ummah::parsePrayerDateTime(QDate(2027, 3, 29), "05:00", "Europe/London", device)->toUTC(),
              utc(2027, 3, 29, 4, 0));
    // No zone, or one the database does not know: the device's own time.
    const QTimeZone tokyo("Asia/Tokyo");
    for (const QString &zone : {QString(), QStringLiteral("Nowhere/Else")})
        EXPECT_EQ(ummah::parsePrayerDateTime(QDate(2027, 1, 5), "05:00", zone, tokyo)->toUTC(),
                  utc(2027, 1, 4, 20, 0));
    // Text without a readable hour and minute gives no moment at all, not midnight. "0500" fails
    // too, because the colon is required.
    for (const QString &text : {QString("--:--"), QString("0500"), QString(""), QString("a:b")})
        EXPECT_FALSE(ummah::parsePrayerDateTime(QDate(2027, 1, 5), text, "UTC", device))
            << text.toStdString();
}

// ---- The requests ----

class PrayerTimesTest : public UmmahRig {
protected:
    // A saved IP place: with no device and the IP services down, every resolution gives it back.
    void placeIn(const QString &zone, double latitude = 51.50722, double longitude = -0.12758) {
        Json place = {{"latitude", latitude},  {"longitude", longitude}, {"timezone", zone.toStdString()},
                      {"source", "ip"},        {"city", "London"},       {"country", "GB"},
                      {"label", "London, GB"}, {"updatedAt", nullptr}};
        // The empty text is replaced by null, which fromJson reads as no zone.
        if (zone.isEmpty())
            place["timezone"] = nullptr;
        saveLocation(place);
    }
    void ipServicesDown() {
        // The resolution treats a 503 as no answer and goes on to the next service, then to the
        // saved place. Without these routes a test would depend on how the server treats unknown
        // paths.
        for (const char *path : {"/ipwho/", "/ipinfo/json", "/ipapi/json/"})
            server.on("GET", path, FakeResponse::json(503, "{}"));
    }
    // Leaves out the requests to the IP services, which each resolution sends as well, so that a
    // test can count the prayer time requests alone.
    QList<FakeRequest> requestsTo(const QString &prefix) const {
        QList<FakeRequest> out;
        for (const FakeRequest &r : server.requests()) {
            if (r.path.startsWith(prefix))
                out << r;
        }
        return out;
    }
};

TEST_F(PrayerTimesTest, TodaysSnapshotComesFromTheDayRequestWithTheQueryInOrder) {
    placeIn("Europe/London");
    ipServicesDown();
    // Set before the call, because both the date in the request path and the minutes to the next
    // prayer come from this clock.
    clock.setCurrentTime(utc(2026, 3, 10, 13, 0));
    // The seven texts are in the order Fajr, sunrise, Dhuhr, Asr, Maghrib, sunset, Isha. The first
    // has a suffix and the last is empty, to show that a real answer passes through the text rule
    // above.
    server.on("GET", "/aladhan/v1/timings/10-03-2026",
              jsonAnswer(dayAnswer(QDate(2026, 3, 10), "Europe/London",
                                   {"05:00 (GMT)", "06:20", "12:10", "15:30", "18:00", "18:01", ""})));
    UmmahApiService api = service(settings);
    const UmmahPrayerTimesSnapshot snapshot = runTask(api.getPrayerTimesSnapshot());

    EXPECT_EQ(snapshot.date, "10 Mar 2026");
    EXPECT_EQ(snapshot.timezone, "Europe/London");
    EXPECT_EQ(snapshot.nextPrayer, "Asr");
    EXPECT_EQ(snapshot.nextPrayerTime, "15:30");
    // London is on UTC in early March, so from 13:00 to 15:30 are 150 minutes.
    EXPECT_EQ(snapshot.minutesUntilNextPrayer, 150);
    EXPECT_EQ(QStringList({snapshot.fajr, snapshot.sunrise, snapshot.dhuhr, snapshot.asr, snapshot.maghrib,
                           snapshot.sunset, snapshot.isha}),
              QStringList({"05:00", "06:20", "12:10", "15:30", "18:00", "18:01", "--:--"}));
    EXPECT_EQ(snapshot.locationLabel, "London, GB");
    EXPECT_EQ(snapshot.locationSource, "saved IP location");

    const QList<FakeRequest> day = requestsTo("/aladhan/");
    ASSERT_EQ(day.size(), 1);
    // The whole target is compared, so the order of the parameters, the six decimals and the
    // escaped slash in the zone are all part of the check. Method 3 and school 1 are the values
    // used when nothing has been chosen.
    EXPECT_EQ(day[0].target,
              "/aladhan/v1/timings/10-03-2026?latitude=51.507220&longitude=-0.127580&method=3&school=1"
              "&timezonestring=Europe%2FLondon&shafaq=general");
    settle();
    // The key rounds the coordinates to three decimals while the request sends six: 51.50722
    // becomes 51.507 and -0.12758 becomes -0.128. The rest names the zone and the calculation
    // choices, so a change in any of them leads to another entry.
    EXPECT_TRUE(cacheEntry("prayer:aladhan:10-03-2026:51.507:-0.128:Europe/London:3:1:general"));
}

// A zone is sent for an IP place, trimmed, but not for a device place, even when its record has
// one. The cache suffix follows the same decision, so an entry is stored under the zone that was
// really sent.
TEST_F(PrayerTimesTest, ThePlaceDecidesTheZoneSentAndTheCacheSuffix) {
    struct Case {
        const char *name;
        Json place;
        QString timezoneParameter; // "" for none
        QString suffix;
    };
    const std::vector<Case> cases = {
        {"an IP place",
         {{"latitude", 1.5}, {"longitude", 2}, {"timezone", " Asia/Dubai "}, {"source", "ip"}},
         "Asia/Dubai",
         "1.500:2.000:Asia/Dubai:3:1:general"},
        {"a device place",
         {{"latitude", 1.5}, {"longitude", 2}, {"timezone", "Asia/Dubai"}, {"source", "device"}},
         "",
         "1.500:2.000::3:1:general"},
        // No stand-in zone: another city's clock would be wrong for this place.
        {"a place without a zone",
         {{"latitude", 1.5}, {"longitude", 2}, {"timezone", "  "}, {"source", "ip"}},
         "",
         "1.500:2.000::3:1:general"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UmmahPrayerLocation place = UmmahPrayerLocation::fromJson(c.place);
        QString sent;
        // The text stays empty both for a missing parameter and for one with an empty value; the
        // next test checks on a real request that it is missing.
        for (const auto &[key, value] : ummah::prayerApiQueryParameters(place, {}, "general")) {
            if (key == "timezonestring")
                sent = value;
        }
        EXPECT_EQ(sent, c.timezoneParameter);
        EXPECT_EQ(ummah::prayerConfigCacheSuffix(place, {}, "general"), c.suffix);
    }
    UmmahPrayerLocation place = UmmahPrayerLocation::defaultLocation();
    // Given choices replace the defaults, and an empty last part is written as "default" so that
    // the key keeps its number of parts. 21.4225 is written as 21.422 and not 21.423; other
    // rounding would change the key and miss entries already stored.
    EXPECT_EQ(ummah::prayerConfigCacheSuffix(place, {"2", "0"}, ""), "21.422:39.826:Asia/Riyadh:2:0:default");
}

TEST_F(PrayerTimesTest, APlaceWithoutAZoneSendsNoneAndUsesTheDevicesDay) {
    placeIn("");
    ipServicesDown();
    clock.zone = QTimeZone("Asia/Tokyo");
    // 19:00 UTC on the 10th is already 04:00 on the 11th in Tokyo.
    clock.setCurrentTime(utc(2026, 3, 10, 19, 0));
    server.on("GET", "/aladhan/v1/timings/11-03-2026", jsonAnswer(dayAnswer(QDate(2026, 3, 11), "")));
    UmmahApiService api = service(settings);
    const UmmahPrayerTimesSnapshot snapshot = runTask(api.getPrayerTimesSnapshot());
    // The zone stays empty in the snapshot although Tokyo's clock was used for the date and the
    // minutes, so the device's zone is not passed off as the place's.
    EXPECT_EQ(snapshot.timezone, "");
    // 05:00 on the device's clock, Tokyo's.
    EXPECT_EQ(snapshot.nextPrayer, "Fajr");
    EXPECT_EQ(snapshot.minutesUntilNextPrayer, 60);
    const QList<FakeRequest> day = requestsTo("/aladhan/");
    ASSERT_EQ(day.size(), 1);
    // The parameter must be missing altogether; an empty value would still be sent to the service.
    EXPECT_FALSE(day[0].query.hasQueryItem("timezonestring"));
}

TEST_F(PrayerTimesTest, TodayIsThePlacesDateNotTheDevicesNearMidnight) {
    placeIn("Pacific/Auckland");
    ipServicesDown();
    // Noon in London on the 10th is 01:00 on the 11th in Auckland.
    clock.zone = QTimeZone("Europe/London");
    clock.setCurrentTime(utc(2026, 3, 10, 12, 0));
    // Any other date gets a 404, so a request for the 10th, the device's own date, would fail here
    // instead of giving a plausible answer.
    server.setFallback([](const FakeRequest &r) {
        if (r.path == "/aladhan/v1/timings/11-03-2026")
            return jsonAnswer(dayAnswer(QDate(2026, 3, 11), "Pacific/Auckland"));
        return FakeResponse::json(404, "{}");
    });
    UmmahApiService api = service(settings);
    const UmmahPrayerTimesSnapshot snapshot = runTask(api.getPrayerTimesSnapshot());
    EXPECT_EQ(snapshot.nextPrayer, "Fajr");
    // It is 01:00 in Auckland and Fajr is at 05:00, so 240 minutes remain.
    EXPECT_EQ(snapshot.minutesUntilNextPrayer, 240);
    EXPECT_EQ(requestsTo("/aladhan/").size(), 1);
}

TEST_F(PrayerTimesTest, AfterIshaTheNextFajrIsTomorrowsOwn) {
    // London's Fajr the day before and the day after each clock change, month end and year end.
    const QStringList before = {"05:48", "07:40", "12:45", "15:20", "17:45", "17:45", "19:20"};
    const QStringList after = {"04:49", "06:42", "11:45", "14:20", "16:43", "16:43", "18:20"};
    // Where tomorrow's times can be had: from a stored month, from a request for that one day, or
    // from neither.
    enum class Morrow { CachedMonth, DayAnswer, Unreachable };
    // The minutes are real time and not the difference of wall clocks. On 27 March 2027 it is
    // 22:30 UTC, and 04:49 the next morning is 03:49 UTC after the change, so 319 minutes remain;
    // a night without a change gives 379. Unreachable takes today's 05:48, which is 04:48 UTC,
    // exactly 24 hours later: 438 minutes from 21:30.
    const struct {
        const char *name;
        QDateTime now; // 22:30 on the wall in London
        Morrow morrow;
        QString nextTime;
        qint64 minutes;
    } cases[] = {
        {"clocks go back, month cached", utc(2026, 10, 24, 21, 30), Morrow::CachedMonth, "04:49", 439},
        {"clocks go back, day answer", utc(2026, 10, 24, 21, 30), Morrow::DayAnswer, "04:49", 439},
        {"clocks go forward, month cached", utc(2027, 3, 27, 22, 30), Morrow::CachedMonth, "04:49", 319},
        {"clocks go forward, day answer", utc(2027, 3, 27, 22, 30), Morrow::DayAnswer, "04:49", 319},
        {"a month's end, next month cached", utc(2026, 11, 30, 22, 30), Morrow::CachedMonth, "04:49", 379},
        {"a year's end, day answer", utc(2026, 12, 31, 22, 30), Morrow::DayAnswer, "04:49", 379},
        // Neither cached nor reachable: today's Fajr a day later, as before.
        {"tomorrow unreachable", utc(2026, 10, 24, 21, 30), Morrow::Unreachable, "05:48", 438},
    };
    // Has to match the suffix the service builds for the London place with default choices, or the
    // month put into the cache is not found.
    const QString suffix = "51.507:-0.128:Europe/London:3:1:general";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store->values.clear();
        server.reset();
        placeIn("Europe/London");
        ipServicesDown();
        clock.setCurrentTime(c.now);
        // This is the UTC date. It works as London's date because each moment in the table falls
        // on the same day in both.
        const QDate today = c.now.date();
        const QDate tomorrow = today.addDays(1);
        server.on("GET", "/aladhan/v1/timings/" + ummah::dayText(today),
                  jsonAnswer(dayAnswer(today, "Europe/London", before)));
        const QString tomorrowPath = "/aladhan/v1/timings/" + ummah::dayText(tomorrow);
        // The month is tomorrow's and not today's: on 30 November the key and the content must be
        // those of December.
        if (c.morrow == Morrow::CachedMonth)
            putCache(ummah::monthCacheKey(tomorrow, suffix),
                     monthAnswer(tomorrow.year(), tomorrow.month(), "Europe/London", after));
        // With the month cached, a request for the single day would get a 503. The correct Fajr
        // can then have come only from the cache.
        server.on("GET", tomorrowPath,
                  c.morrow == Morrow::DayAnswer ? jsonAnswer(dayAnswer(tomorrow, "Europe/London", after))
                                                : FakeResponse::json(503, "{}"));
        UmmahApiService api = service(settings);
        const UmmahPrayerTimesSnapshot snapshot = runTask(api.getPrayerTimesSnapshot());
        EXPECT_EQ(snapshot.nextPrayer, "Fajr");
        EXPECT_EQ(snapshot.nextPrayerTime, c.nextTime);
        EXPECT_EQ(snapshot.minutesUntilNextPrayer, c.minutes);
        // Today's rows stay today's.
        EXPECT_EQ(snapshot.fajr, "05:48");
        // A stored month has to spare the request altogether; in the other cases at least one must
        // have been sent.
        EXPECT_EQ(server.count(tomorrowPath) > 0, c.morrow != Morrow::CachedMonth);
        // Lets late cache writes land before the next case clears the store, or they could turn up
        // there as entries it did not make.
        settle();
    }
}

// A stored day is returned without waiting for the network, and a request behind it renews the
// entry for the next call. A new time is therefore seen one call late.
TEST_F(PrayerTimesTest, ACachedDayAnswersAtOnceAndIsRenewedOnlyByAnAnswerThatReads) {
    placeIn("UTC");
    ipServicesDown();
    const QString key = "prayer:aladhan:10-03-2026:51.507:-0.128:UTC:3:1:general";
    const QString path = "/aladhan/v1/timings/10-03-2026";
    UmmahApiService api = service(settings);

    // Nothing is stored yet, so this first call has to wait for the server and leaves the entry
    // that the later steps compare with.
    server.on("GET", path, jsonAnswer(dayAnswer(QDate(2026, 3, 10), "UTC")));
    EXPECT_EQ(runTask(api.getPrayerTimesSnapshot()).fajr, "05:00");
    settle();
    const std::optional<Json> first = cacheEntry(key);
    ASSERT_TRUE(first);

    // A malformed 200 in the background leaves the good copy.
    server.on("GET", path, jsonAnswer({{"data", {{"timings", "broken"}}}}));
    EXPECT_EQ(runTask(api.getPrayerTimesSnapshot()).fajr, "05:00");
    // The count of 2 is the first request and the renewal. It shows only that the request arrived;
    // settle() then gives its answer time to be handled, since a check made too early would pass
    // without proving anything.
    ASSERT_TRUE(waitUntil([&] { return server.count(path) == 2; }));
    settle();
    EXPECT_EQ(cacheEntry(key), first);

    // A good one replaces it, after the cached answer was given.
    server.on("GET", path,
              jsonAnswer(dayAnswer(QDate(2026, 3, 10), "UTC", {"04:44", "", "", "", "", "", ""})));
    EXPECT_EQ(runTask(api.getPrayerTimesSnapshot()).fajr, "05:00");
    ASSERT_TRUE(waitUntil([&] { return cacheEntry(key) != first; }));
    // The renewed entry is in the store by now, so this call gives 04:44 where the one before
    // still gave 05:00.
    EXPECT_EQ(runTask(api.getPrayerTimesSnapshot()).fajr, "04:44");
}

TEST_F(PrayerTimesTest, OfflineTheMonthFromThePrewarmStandsInButNeverForAClientError) {
    placeIn("UTC");
    ipServicesDown();
    server.on("GET", "/aladhan/v1/calendar/2026/3", jsonAnswer(monthAnswer(2026, 3, "UTC")));
    // The failure of April must neither make the prewarm throw nor keep March from being stored.
    server.on("GET", "/aladhan/v1/calendar/2026/4", FakeResponse::json(500, "{}"));
    UmmahApiService api = service(settings);
    runTask(api.prewarmPrayerCalendarCache());
    settle();
    EXPECT_EQ(server.count("/aladhan/v1/calendar/2026/3"), 1);
    EXPECT_EQ(server.count("/aladhan/v1/calendar/2026/4"), 1);

    // The day was never stored, so the call waits for this request until it times out. The month
    // from the prewarm then supplies 10 March, with its Isha at 19:30.
    server.on("GET", "/aladhan/v1/timings/10-03-2026", FakeResponse::hang());
    const UmmahPrayerTimesSnapshot snapshot = runTask(api.getPrayerTimesSnapshot());
    EXPECT_EQ(snapshot.isha, "19:30");
    EXPECT_EQ(snapshot.nextPrayer, "Dhuhr");

    // A 404 means that the service refused the request, so it is reported with its own message
    // even though the month is stored. Only a server that fails or stays silent leads to the
    // stored month.
    server.on("GET", "/aladhan/v1/timings/10-03-2026", jsonAnswer({{"message", "bad date"}}, 404));
    EXPECT_EQ(apiFailure(failureOf(api.getPrayerTimesSnapshot())),
              std::make_pair(404, QStringLiteral("bad date")));

    // With neither the day nor its month stored, the failure stands.
    store->values.clear();
    // Clearing the store has also removed the saved place, so it must be put back; otherwise the
    // request would be for the default place.
    placeIn("UTC");
    server.on("GET", "/aladhan/v1/timings/10-03-2026", FakeResponse::hang());
    // A request that gets no answer in time is reported as status 408.
    EXPECT_EQ(apiFailure(failureOf(api.getPrayerTimesSnapshot())).first, 408);
}

TEST_F(PrayerTimesTest, ThePrewarmOfDecemberAsksForJanuaryOfTheNextYear) {
    placeIn("UTC");
    ipServicesDown();
    // The place is in UTC, so at 23:00 it is still December there. The month after it has to carry
    // into 2027 and not become month 13.
    clock.setCurrentTime(utc(2026, 12, 31, 23, 0));
    server.setFallback([](const FakeRequest &) { return FakeResponse::closeBeforeReply(); });
    UmmahApiService api = service(settings);
    runTask(api.prewarmPrayerCalendarCache());
    QStringList months;
    for (const FakeRequest &r : requestsTo("/aladhan/"))
        months << r.path;
    months.removeDuplicates(); // Qt sends a GET again once when the connection closes unanswered
    // The second month is asked for although the first could not be had, and the prewarm ends
    // without throwing.
    EXPECT_EQ(months, (QStringList{"/aladhan/v1/calendar/2026/12", "/aladhan/v1/calendar/2027/1"}));
}

TEST_F(PrayerTimesTest, AScheduleFromThe31stOfJanuaryOfACommonYearFetchesThreeMonthsOnce) {
    placeIn("Europe/London");
    ipServicesDown();
    // The schedule covers 30 days. From 31 January that is one day, the 28 of February and 1
    // March, so a common year is needed for it to touch three months.
    clock.setCurrentTime(utc(2027, 1, 31, 13, 0));
    for (int month : {1, 2, 3})
        server.on("GET", QStringLiteral("/aladhan/v1/calendar/2027/%1").arg(month),
                  jsonAnswer(monthAnswer(2027, month, "Europe/London")));
    UmmahApiService api = service(settings);
    const QList<PrayerNotificationScheduleItem> items = runTask(api.getPrayerNotificationSchedule());

    QStringList months;
    for (const FakeRequest &r : requestsTo("/aladhan/"))
        months << r.path;
    // The list is not freed of duplicates here, so it also proves that each month is requested
    // once and not once for each of its days.
    EXPECT_EQ(months, (QStringList{"/aladhan/v1/calendar/2027/1", "/aladhan/v1/calendar/2027/2",
                                   "/aladhan/v1/calendar/2027/3"}));
    // 31 January from Asr on, then 29 whole days up to 1 March.
    ASSERT_EQ(items.size(), 3 + 29 * 5);
    EXPECT_EQ(items.first().prayerName, "Asr");
    EXPECT_EQ(items.first().dateTime.toUTC(), utc(2027, 1, 31, 15, 30));
    EXPECT_EQ(items.last().prayerName, "Isha");
    EXPECT_EQ(items.last().dateTime.date(), QDate(2027, 3, 1));
    // Strictly ascending, so this also rules out two items with the same moment.
    for (qsizetype i = 1; i < items.size(); ++i)
        EXPECT_LT(items[i - 1].dateTime, items[i].dateTime);
    EXPECT_EQ(items.first().timezone, "Europe/London");
    EXPECT_EQ(items.first().locationLabel, "London, GB");
}

TEST_F(PrayerTimesTest, ScheduleMomentsFollowTheZonesSummerTime) {
    placeIn("Europe/London");
    ipServicesDown();
    clock.setCurrentTime(utc(2027, 3, 20, 12, 0));
    for (int month : {3, 4})
        server.on("GET", QStringLiteral("/aladhan/v1/calendar/2027/%1").arg(month),
                  jsonAnswer(monthAnswer(2027, month, "Europe/London")));
    UmmahApiService api = service(settings);
    const QList<PrayerNotificationScheduleItem> items = runTask(api.getPrayerNotificationSchedule());
    // The key is the date in the item's own zone and the value the moment in UTC, so the shift of
    // an hour shows between two neighbouring days.
    QMap<QDate, QDateTime> fajr;
    for (const auto &item : items) {
        if (item.prayerName == "Fajr")
            fajr.insert(item.dateTime.date(), item.dateTime.toUTC());
    }
    // The wall time is 05:00 on both days. The clocks change in the early hours of the 28th, so
    // its Fajr is already at 04:00 UTC.
    EXPECT_EQ(fajr.value(QDate(2027, 3, 27)), utc(2027, 3, 27, 5, 0));
    EXPECT_EQ(fajr.value(QDate(2027, 3, 28)), utc(2027, 3, 28, 4, 0));
    // The moment a minute ago is kept, the one before it is not.
    clock.setCurrentTime(utc(2027, 3, 20, 15, 30, 59));
    const QList<PrayerNotificationScheduleItem> later = runTask(api.getPrayerNotificationSchedule());
    // Asr at 15:30 is 59 seconds old here and is still first. Two seconds later it is 61 seconds
    // old and Maghrib leads.
    EXPECT_EQ(later.first().prayerName, "Asr");
    clock.setCurrentTime(utc(2027, 3, 20, 15, 31, 1));
    EXPECT_EQ(runTask(api.getPrayerNotificationSchedule()).first().prayerName, "Maghrib");
}

TEST_F(PrayerTimesTest, AScheduleDayWithoutAZoneTakesThePlacesElseTheDevicesTime) {
    struct Case {
        const char *name;
        QString placeZone;
        QDateTime fajr; // the first day's Fajr
    };
    // It is already 09:00 on 1 May in Tokyo, so the first Fajr still to come is that of the 2nd,
    // at 20:00 UTC on the 1st. In Paris it is only 02:00, and Fajr of the same day follows three
    // hours later.
    const std::vector<Case> cases = {
        {"the place's zone", "Asia/Tokyo", utc(2027, 5, 1, 20, 0)},
        {"the device's time", "", utc(2027, 5, 1, 3, 0)}, // 05:00 in Paris, summer time
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->values.clear();
        placeIn(c.placeZone);
        ipServicesDown();
        clock.zone = QTimeZone("Europe/Paris");
        clock.setCurrentTime(utc(2027, 5, 1, 0, 0));
        // The month names no zone of its own, which forces the choice this test is about. Thirty
        // days from 1 May end within May, so one month is enough.
        server.on("GET", "/aladhan/v1/calendar/2027/5", jsonAnswer(monthAnswer(2027, 5, "")));
        UmmahApiService api = service(settings);
        const QList<PrayerNotificationScheduleItem> items = runTask(api.getPrayerNotificationSchedule());
        ASSERT_FALSE(items.isEmpty());
        const auto fajr =
            std::find_if(items.begin(), items.end(), [](const auto &i) { return i.prayerName == "Fajr"; });
        ASSERT_NE(fajr, items.end());
        EXPECT_EQ(fajr->dateTime.toUTC(), c.fajr);
        // The item names the place's zone even when that is empty and the moment was worked out in
        // the device's time.
        EXPECT_EQ(fajr->timezone, c.placeZone);
    }
}

TEST_F(PrayerTimesTest, AMonthThatCannotBeHadFailsTheScheduleAndAMalformedOneIsNotStored) {
    placeIn("UTC");
    ipServicesDown();
    // Late enough in March for the 30 days to reach into April, so both months are needed.
    clock.setCurrentTime(utc(2026, 3, 25, 12, 0));
    const QString key = "prayer:aladhan:calendar:2026-4:51.507:-0.128:UTC:3:1:general";
    server.on("GET", "/aladhan/v1/calendar/2026/3", jsonAnswer(monthAnswer(2026, 3, "UTC")));
    // The status is 200 but the timings are a number. Such an answer counts as a failure of the
    // service, hence 502, and storing it would spoil later calls made offline.
    server.on("GET", "/aladhan/v1/calendar/2026/4", jsonAnswer({{"data", {{{"timings", 5}}}}}));
    UmmahApiService api = service(settings);
    EXPECT_EQ(apiFailure(failureOf(api.getPrayerNotificationSchedule())).first, 502);
    settle();
    EXPECT_FALSE(cacheEntry(key));

    putCache(key, monthAnswer(2026, 4, "UTC"));
    server.on("GET", "/aladhan/v1/calendar/2026/4", FakeResponse::json(500, "{}"));
    // After a 500 the stored April is used. At 12:00 on the 25th Dhuhr at 12:10 is still to come,
    // so 4 items remain that day, and 29 days of 5 follow.
    EXPECT_EQ(runTask(api.getPrayerNotificationSchedule()).size(), 4 + 29 * 5);
    // April is in the store and the call still fails, so the schedule asks for a month again even
    // when it has one, and a refusal is not covered by the copy.
    server.on("GET", "/aladhan/v1/calendar/2026/4", jsonAnswer({{"message", "no"}}, 400));
    EXPECT_EQ(apiFailure(failureOf(api.getPrayerNotificationSchedule())),
              std::make_pair(400, QStringLiteral("no")));
}

TEST_F(PrayerTimesTest, NearbyFixesShareOneEntryAndOldMonthsOfAnyPlaceGo) {
    ipServicesDown();
    const QString suffix = "51.507:-0.128:UTC:3:1:general";
    putCache("prayer:aladhan:10-03-2026:" + suffix, dayAnswer(QDate(2026, 3, 10), "UTC"));
    // The sweep must read two forms of date, day-month-year for a day and year-month for a
    // calendar, and must ignore place and zone. With the clock in March, 31 January is the last
    // day that goes.
    const QStringList stale = {"prayer:aladhan:31-01-2026:1.000:2.000:Asia/Dubai:3:1:general",
                               "prayer:aladhan:calendar:2026-1:1.000:2.000::3:1:general",
                               "prayer:aladhan:calendar:2025-12:" + suffix};
    // 1 February is the first day that stays, since last month is kept whole. The tafsir entry
    // shows that keys of another kind are left alone.
    const QStringList kept = {"prayer:aladhan:01-02-2026:1.000:2.000:Asia/Dubai:3:1:general",
                              "prayer:aladhan:calendar:2026-2:" + suffix, "tafsir:1:1"};
    for (const QString &key : stale + kept)
        putCache(key, Json::object());

    // A fix 20 m away finds the stored day while offline; the request still names it to six decimals.
    placeIn("UTC", 51.50731, -0.12761);
    server.on("GET", "/aladhan/v1/timings/10-03-2026", FakeResponse::json(503, "{}"));
    UmmahApiService api = service(settings);
    EXPECT_EQ(runTask(api.getPrayerTimesSnapshot()).fajr, "05:00");
    // The answer came from the cache, so its renewal may still be on the way; the server's last
    // request can be read only once it has arrived.
    ASSERT_TRUE(waitUntil([&] { return server.count("/aladhan/v1/timings/10-03-2026") == 1; }));
    EXPECT_TRUE(server.requests().last().target.contains("latitude=51.507310&longitude=-0.127610"));

    // Writing a day sweeps the months before last month away.
    server.on("GET", "/aladhan/v1/timings/10-03-2026", jsonAnswer(dayAnswer(QDate(2026, 3, 10), "UTC")));
    runTask(api.getPrayerTimesSnapshot());
    // This wait covers only the first of the old keys; settle() lets the removal of the others
    // finish before all of them are checked.
    ASSERT_TRUE(waitUntil([&] { return !cacheEntry(stale.first()); }));
    settle();
    for (const QString &key : stale)
        EXPECT_FALSE(cacheEntry(key)) << key.toStdString();
    for (const QString &key : kept)
        EXPECT_TRUE(cacheEntry(key)) << key.toStdString();
}

TEST_F(PrayerTimesTest, TheCalculationChoicesAreReadTrimmedAndSentUnchanged) {
    UmmahApiService api = service(settings);
    EXPECT_EQ(api.getPrayerCalculationPreferences(), (PrayerCalculationPreferences{"3", "1"}));
    // A blank choice counts as none and gives the default 3, while " 0 " is trimmed to "0". Zero
    // is a real choice and must not be taken for a missing one.
    store->values.insert(UmmahApiService::kMethodKey, QStringLiteral("  "));
    store->values.insert(UmmahApiService::kSchoolKey, QStringLiteral(" 0 "));
    EXPECT_EQ(api.getPrayerCalculationPreferences(), (PrayerCalculationPreferences{"3", "0"}));
    runTask(api.savePrayerCalculationPreferences({"15", "1"}));
    // Read from the store directly, to show that the value is kept as text under the same key that
    // the getter reads.
    EXPECT_EQ(std::get<QString>(store->values.value(UmmahApiService::kMethodKey)), "15");
    EXPECT_EQ(api.getPrayerCalculationPreferences(), (PrayerCalculationPreferences{"15", "1"}));
}

} // namespace
} // namespace vorlan
