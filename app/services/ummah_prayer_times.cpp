/*
 * Works out prayer times for one place from a web service's day and month answers, and keeps both
 * kinds in the cache. The coroutines that fetch begin by building a PrayerRequest from the place
 * and the saved choices; its suffix goes into the cache keys and its fields into the URLs, so an
 * entry belongs to the choices it was fetched with. A day is answered from its own cached entry,
 * then from the network, then from the cached month. The notification schedule and the prewarm run
 * fill those month entries, and the day's fallback and tomorrow's Fajr read them. Saved choices
 * and cache keys live in one preference store, which may be absent and is tested before use.
 */
#include "app/core/async_helpers.h"
#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/core/log.h"
#include "app/services/ummah_internal.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace vorlan::ummah {
namespace {

platform::PreferenceStore *preferenceStore() {
    return platform::PluginRegistry::instance().get<platform::PreferenceStore>();
}

// A missing store, an absent key and a value of nothing but white space all give the fallback, so
// callers need not tell these cases apart. The value comes back trimmed.
QString preference(const QString &key, const QString &fallback) {
    platform::PreferenceStore *store = preferenceStore();
    const QString value = store ? store->getString(key).value_or(QString()).trimmed() : QString();
    return value.isEmpty() ? fallback : value;
}

// Everything a day or month request of one place and one set of choices shares.
struct PrayerRequest {
    UmmahPrayerLocation place;
    PrayerCalculationPreferences preferences;
    QString suffix;
    QString placeZone; // the zone sent, and the one a day without its own takes

    // The suffix and the zone are computed from the members `place` and `preferences`, since the
    // parameters have been moved from by then. This relies on those two being declared first:
    // members are initialised in the order of declaration, not of this list.
    PrayerRequest(const Context &ctx, UmmahPrayerLocation where, PrayerCalculationPreferences choices)
        : place(std::move(where)), preferences(std::move(choices)),
          suffix(prayerConfigCacheSuffix(place, preferences, ctx.settings.shafaq)),
          placeZone(resolvePrayerTimezone(place)) {}
};

// The query is built from the same place, choices and shafaq setting as the request's suffix. A
// new parameter that changes the answer has to go into both, or two different answers would share
// one cache entry.
QUrl prayerUrl(const Context &ctx, const PrayerRequest &request, const QString &path) {
    return withQuery(ctx.settings.prayerBaseUrl + path,
                     prayerApiQueryParameters(request.place, request.preferences, ctx.settings.shafaq));
}

// The month is not padded: March 2025 gives "/calendar/2025/3".
QString monthPath(QDate date) {
    return QStringLiteral("/calendar/") + QString::number(date.year()) + QLatin1Char('/') +
           QString::number(date.month());
}

// Serves as validator of a fresh answer and as reader of a cached or fetched one, so an answer
// accepted for storing is read later by the same rules.
ResolvedPrayerTimes resolveDayAnswer(const Context &ctx, const PrayerRequest &request, const Json &answer,
                                     QDate date, const QDateTime &reference) {
    const Json &day = JsonReader(answer, "prayer day answer").requiredObject("data");
    return buildResolvedPrayerTimesFromAladhanDay(day, request.placeZone, date, reference, ctx.deviceZone());
}

// Reads every day of a month answer as the schedule and the offline day will, so that an answer
// they could not use is never stored.
void validateMonthAnswer(const Context &ctx, const Json &answer, const char *listKey) {
    const QDateTime now = ctx.now();
    // The built times are thrown away; what counts is whether a day makes the builder throw. That
    // is why one date can be passed for all the days.
    for (const Json *day : calendarDays(answer, listKey))
        buildResolvedPrayerTimesFromAladhanDay(*day, QString(), now.date(), now, ctx.deviceZone());
}

// The arguments are taken by value because this task may also run detached, after the caller that
// started it has returned.
QCoro::Task<Json> fetchDay(Ctx ctx, QUrl url, QString key, PrayerRequest request, QDate date) {
    Validate validate = [ctx, request, date](const Json &answer) {
        resolveDayAnswer(*ctx, request, answer, date, ctx->now());
    };
    Fetch fetch = [ctx, url] { return getAbsoluteJson(ctx, url, kPrayerAnswerBound); };
    QCoro::Task<Json> getting = cachedGet(ctx, std::move(fetch), CacheSlot{key}, std::move(validate));
    co_return co_await std::move(getting);
}

// Looks in the cache alone and never asks the network. A month that is not stored, a date it does
// not hold and a day that does not read all give nullopt, so callers simply go on to their next
// source.
std::optional<ResolvedPrayerTimes> resolvePrayerTimesFromCachedMonth(const Context &ctx,
                                                                     const PrayerRequest &request, QDate date,
                                                                     const QString &monthKey,
                                                                     const QDateTime &reference) {
    const std::optional<Json> month = UmmahApiService::_readCache(monthKey);
    if (!month)
        return std::nullopt;
    // The list is looked for under "data" first and under "items" when that gives no days. The
    // pointers lead into `month`, which must therefore stay alive until the day has been read.
    std::vector<const Json *> days = calendarDays(*month, "data");
    if (days.empty())
        days = calendarDays(*month, "items");
    const Json *day = findCalendarDay(days, date);
    if (!day)
        return std::nullopt;
    try {
        return buildResolvedPrayerTimesFromAladhanDay(*day, request.placeZone, date, reference,
                                                      ctx.deviceZone());
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

// Tries three sources in order: the day's cached entry, a fresh answer, and the cached month. With
// a readable entry the caller gets it without waiting for the network, so the times may be those
// of the previous fetch until the detached refresh has finished.
QCoro::Task<ResolvedPrayerTimes> fetchPrayerTimesForDate(Ctx ctx, PrayerRequest request, QDate date,
                                                         QDateTime reference) {
    const QUrl url = prayerUrl(*ctx, request, QStringLiteral("/timings/") + dayText(date));
    const QString dayKey = dayCacheKey(date, request.suffix);
    const QString monthKey = monthCacheKey(date, request.suffix);

    if (const std::optional<Json> cached = UmmahApiService::_readCache(dayKey)) {
        // Declared outside the try so that the handler covers the reading alone. An entry that
        // fails to read leaves this empty, and control goes on to the fetch below.
        std::optional<ResolvedPrayerTimes> resolved;
        try {
            resolved = resolveDayAnswer(*ctx, request, *cached, date, reference);
        } catch (const FormatError &) {
            // An entry that does not read is none.
        }
        if (resolved) {
            // Answered at once; the entry is renewed behind the caller's back.
            runDetached(fetchDay(ctx, url, dayKey, request, date),
                        QStringLiteral("[ummah] prayer day refresh"));
            co_return std::move(*resolved);
        }
    }

    // The first failure is kept so that the month can be tried after the handler has ended. If the
    // month has nothing either, the caller gets this original error.
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> getting = fetchDay(ctx, url, dayKey, request, date);
        const Json answer = co_await std::move(getting);
        // Still inside the try: an answer that arrives but cannot be resolved takes the same path
        // as a failed request.
        co_return resolveDayAnswer(*ctx, request, answer, date, reference);
    } catch (...) {
        failure = std::current_exception();
    }
    // The month stands in just for the failures this check accepts; others go straight to the
    // rethrow, even when a cached month could have answered.
    if (isCacheCoverable(failure)) {
        if (std::optional<ResolvedPrayerTimes> fromMonth =
                resolvePrayerTimesFromCachedMonth(*ctx, request, date, monthKey, reference))
            co_return std::move(*fromMonth);
    }
    std::rethrow_exception(failure);
}

// The day objects of the month of `date`, through the cache.
QCoro::Task<std::vector<Json>> fetchPrayerCalendarMonth(Ctx ctx, PrayerRequest request, QDate date) {
    const QUrl url = prayerUrl(*ctx, request, monthPath(date));
    Fetch fetch = [ctx, url] { return getAbsoluteJson(ctx, url, kPrayerAnswerBound); };
    Validate validate = [ctx](const Json &answer) { validateMonthAnswer(*ctx, answer, "data"); };
    // This is the key that resolvePrayerTimesFromCachedMonth reads, so fetching a month here also
    // gives later day requests something to fall back on.
    QCoro::Task<Json> getting =
        cachedGet(ctx, std::move(fetch), CacheSlot{monthCacheKey(date, request.suffix)}, std::move(validate));
    const Json answer = co_await std::move(getting);
    // The days are copied because the pointers lead into `answer`, which ends with this coroutine.
    std::vector<Json> days;
    for (const Json *day : calendarDays(answer, "data"))
        days.push_back(*day);
    co_return days;
}

QCoro::Task<PrayerRequest> prepareRequest(Ctx ctx) {
    QCoro::Task<UmmahPrayerLocation> resolving = resolvePrayerLocation(ctx);
    UmmahPrayerLocation place = co_await std::move(resolving);
    // The choices are read after the wait for the place, so a change saved during that wait is
    // still taken into account.
    co_return PrayerRequest(*ctx, std::move(place), readCalculationPreferences());
}

// The five prayers of a day whose times read, on that date in the day's zone.
QList<PrayerMoment> prayerMoments(const ResolvedPrayerTimes &resolved, QDate date,
                                  const QTimeZone &deviceZone) {
    // The moments keep the order of kPrayerKeys, and a prayer whose time is missing or does not
    // parse is left out. The list can therefore be shorter than five, and a position in it does
    // not identify a prayer.
    QList<PrayerMoment> moments;
    for (const char *key : kPrayerKeys) {
        const QString name = QString::fromLatin1(key);
        const std::optional<QString> text = resolved.time(name);
        if (!text)
            continue;
        if (const std::optional<QDateTime> at =
                parsePrayerDateTime(date, *text, resolved.timezone, deviceZone))
            moments.append({name, text->trimmed(), *at});
    }
    return moments;
}

std::optional<PrayerMoment> fajrMoment(const ResolvedPrayerTimes &resolved, QDate date,
                                       const QTimeZone &deviceZone) {
    const QList<PrayerMoment> moments = prayerMoments(resolved, date, deviceZone);
    // When Fajr did not read, the next readable prayer stands at the front. The key check keeps
    // that prayer from being passed off as Fajr.
    if (moments.isEmpty() || moments.front().key != QLatin1String("fajr"))
        return std::nullopt;
    return moments.front();
}

QString timeOr(const ResolvedPrayerTimes &resolved, const char *key) {
    return resolved.time(QString::fromLatin1(key)).value_or(QStringLiteral("--:--"));
}

// Tomorrow's own Fajr, which a clock change overnight moves by an hour from today's: from the cached
// month, else (once today's prayers have passed) from tomorrow's day answer, else today's a day later.
// None when today has no readable prayer.
QCoro::Task<std::optional<PrayerMoment>> tomorrowsFajr(Ctx ctx, PrayerRequest request,
                                                       ResolvedPrayerTimes today, QDate date, QDateTime now) {
    const QTimeZone deviceZone = ctx->deviceZone();
    const QList<PrayerMoment> todays = prayerMoments(today, date, deviceZone);
    if (todays.isEmpty())
        co_return std::nullopt;
    const QDate tomorrow = date.addDays(1);
    // The key is made from tomorrow's date, not today's: on 31 January the lookup goes to
    // February's entry.
    if (const std::optional<ResolvedPrayerTimes> fromMonth = resolvePrayerTimesFromCachedMonth(
            *ctx, request, tomorrow, monthCacheKey(tomorrow, request.suffix), now)) {
        if (std::optional<PrayerMoment> fajr = fajrMoment(*fromMonth, tomorrow, deviceZone))
            co_return fajr;
    }
    // A prayer due exactly at `now` counts as passed, since the comparison is strict. While one of
    // today's is still ahead, it is the next prayer, and a request for tomorrow would not change
    // that.
    const bool dayIsOver =
        std::none_of(todays.begin(), todays.end(), [&](const PrayerMoment &m) { return m.at > now; });
    if (dayIsOver) {
        try {
            QCoro::Task<ResolvedPrayerTimes> fetching = fetchPrayerTimesForDate(ctx, request, tomorrow, now);
            const ResolvedPrayerTimes day = co_await std::move(fetching);
            // A day answer without a readable Fajr falls through to the estimate below, just as a
            // failed request does.
            if (std::optional<PrayerMoment> fajr = fajrMoment(day, tomorrow, deviceZone))
                co_return fajr;
        } catch (...) {
            logLine(QStringLiteral("[ummah] tomorrow's Fajr unavailable; today's stands in: ") +
                    errorText(std::current_exception()));
        }
    }
    std::optional<PrayerMoment> fajr = fajrMoment(today, date, deviceZone);
    if (fajr)
        fajr->at = fajr->at.addSecs(86400);
    co_return fajr;
}

} // namespace

// Starts from the struct's own defaults and hands each one on as the fallback, so the defaults are
// defined in one place.
PrayerCalculationPreferences readCalculationPreferences() {
    PrayerCalculationPreferences preferences;
    preferences.method = preference(UmmahApiService::kMethodKey, preferences.method);
    preferences.school = preference(UmmahApiService::kSchoolKey, preferences.school);
    return preferences;
}

QCoro::Task<void> saveCalculationPreferences(PrayerCalculationPreferences preferences) {
    // Held across the wait: a store that goes meanwhile takes no second write.
    const QPointer<platform::PreferenceStore> store = preferenceStore();
    // With no store registered nothing is written, and the caller sees an ordinary return.
    if (!store)
        co_return;
    QCoro::Task<bool> method = store->setString(UmmahApiService::kMethodKey, preferences.method);
    co_await std::move(method);
    if (!store)
        co_return;
    QCoro::Task<bool> school = store->setString(UmmahApiService::kSchoolKey, preferences.school);
    co_await std::move(school);
}

QCoro::Task<UmmahPrayerTimesSnapshot> getPrayerTimesSnapshot(Ctx ctx) {
    QCoro::Task<PrayerRequest> preparing = prepareRequest(ctx);
    const PrayerRequest request = co_await std::move(preparing);
    // One instant, taken after the place is known, decides the date, which prayers have passed and
    // the minutes left. Reading the clock again further down could make these disagree around
    // midnight or at a prayer's time.
    const QDateTime now = ctx->now();
    const QTimeZone deviceZone = ctx->deviceZone();
    const QDate today = placeToday(request.place, now, deviceZone);
    QCoro::Task<ResolvedPrayerTimes> fetching = fetchPrayerTimesForDate(ctx, request, today, now);
    const ResolvedPrayerTimes resolved = co_await std::move(fetching);

    QList<PrayerMoment> moments = prayerMoments(resolved, today, deviceZone);
    // Tomorrow's Fajr is appended after today's prayers so that there is still a next prayer late
    // in the evening: once Isha has passed, it is the one moment left ahead.
    QCoro::Task<std::optional<PrayerMoment>> morrow = tomorrowsFajr(ctx, request, resolved, today, now);
    if (const std::optional<PrayerMoment> nextFajr = co_await std::move(morrow))
        moments.append(*nextFajr);
    const std::optional<UpcomingPrayerResolution> upcoming = nextPrayerAt(moments, now);

    UmmahPrayerTimesSnapshot snapshot;
    snapshot.date = QString::fromStdString(resolved.payload.value("date", std::string()));
    snapshot.timezone = resolved.timezone;
    // Without an upcoming prayer the card falls back to Fajr with today's time, or "--:--" if that
    // did not read, and the minutes keep the snapshot's default.
    const QString nextKey = upcoming ? upcoming->nextPrayerKey : QStringLiteral("fajr");
    snapshot.nextPrayer = labelForPrayer(nextKey);
    snapshot.nextPrayerTime = upcoming && !upcoming->time.isEmpty()
                                  ? upcoming->time
                                  : resolved.time(nextKey).value_or(QStringLiteral("--:--"));
    snapshot.fajr = timeOr(resolved, "fajr");
    snapshot.sunrise = timeOr(resolved, "sunrise");
    snapshot.dhuhr = timeOr(resolved, "dhuhr");
    snapshot.asr = timeOr(resolved, "asr");
    snapshot.maghrib = timeOr(resolved, "maghrib");
    snapshot.sunset = timeOr(resolved, "sunset");
    snapshot.isha = timeOr(resolved, "isha");
    if (upcoming)
        snapshot.minutesUntilNextPrayer = upcoming->minutesUntilNext;
    snapshot.locationLabel = request.place.label;
    snapshot.locationSource = request.place.source;
    // Moved last, since the search for the next prayer needed the list.
    snapshot.moments = std::move(moments);
    co_return snapshot;
}

QCoro::Task<QList<PrayerNotificationScheduleItem>> getPrayerNotificationSchedule(Ctx ctx) {
    static const std::array<const char *, 5> kNames = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};
    QCoro::Task<PrayerRequest> preparing = prepareRequest(ctx);
    const PrayerRequest request = co_await std::move(preparing);
    const QDateTime now = ctx->now();
    const QTimeZone deviceZone = ctx->deviceZone();
    const QDate today = placeToday(request.place, now, deviceZone);

    QHash<QString, std::vector<Json>> months; // this call's own, by "YYYY-MM"
    QList<PrayerNotificationScheduleItem> items;
    // The window is today and the 29 days after it, which can touch up to three months: from 31
    // January 2025 it runs through February to 1 March. Each month is fetched once per call. A
    // month that cannot be had raises out of the loop, so no partial schedule is returned.
    for (int offset = 0; offset < 30; ++offset) {
        const QDate date = today.addDays(offset);
        const QString monthId = QStringLiteral("%1-%2")
                                    .arg(date.year(), 4, 10, QLatin1Char('0'))
                                    .arg(date.month(), 2, 10, QLatin1Char('0'));
        if (!months.contains(monthId)) {
            QCoro::Task<std::vector<Json>> fetching = fetchPrayerCalendarMonth(ctx, request, date);
            std::vector<Json> days = co_await std::move(fetching);
            months.insert(monthId, std::move(days));
        }
        // The reference is taken after the insertion, which may move the hash's contents. Nothing
        // is inserted and nothing awaited while it is in use.
        const std::vector<Json> &days = months[monthId];
        std::vector<const Json *> pointers;
        pointers.reserve(days.size());
        for (const Json &day : days)
            pointers.push_back(&day);
        const Json *day = findCalendarDay(pointers, date);
        // A date the month does not list adds no items, and the schedule goes on with the next
        // date.
        if (!day)
            continue;
        const ResolvedPrayerTimes resolved =
            buildResolvedPrayerTimesFromAladhanDay(*day, request.placeZone, date, now, deviceZone);
        // The day's zone, else the place's, else none: the device's own time.
        const QString zone = !resolved.timezone.trimmed().isEmpty() ? resolved.timezone.trimmed()
                                                                    : request.place.trimmedTimezone();
        for (const char *name : kNames) {
            // The answer is searched by lower-case key, while the item carries the capitalised
            // name.
            const std::optional<QString> text = resolved.time(QString::fromLatin1(name).toLower());
            if (!text)
                continue;
            const std::optional<QDateTime> moment = parsePrayerDateTime(date, *text, zone, deviceZone);
            if (!moment)
                continue;
            items.append({QString::fromLatin1(name), *text, *moment, zone, request.place.label});
        }
    }
    // Prayers up to a minute old are still kept. At 12:00:30 the limit is 11:59:30, so one due at
    // 12:00:00 stays and one due at exactly 11:59:30 goes.
    const QDateTime keepAfter = now.addSecs(-60);
    QList<PrayerNotificationScheduleItem> kept;
    for (PrayerNotificationScheduleItem &item : items) {
        if (item.dateTime > keepAfter)
            kept.append(std::move(item));
    }
    // Sorted by instant rather than by the order of building; items due at the same instant keep
    // that order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.dateTime < b.dateTime; });
    co_return kept;
}

QCoro::Task<void> prewarmPrayerCalendarCache(Ctx ctx) {
    // Outside the try below: if the place cannot be resolved, the error reaches the caller and no
    // month is fetched.
    QCoro::Task<PrayerRequest> preparing = prepareRequest(ctx);
    const PrayerRequest request = co_await std::move(preparing);
    const QDate today = placeToday(request.place, ctx->now(), ctx->deviceZone());
    const QDate thisMonth(today.year(), today.month(), 1);
    // Counting from the first of the month carries over the year's end: December is followed by
    // January of the next year.
    const std::array<QDate, 2> months = {thisMonth, thisMonth.addMonths(1)};
    for (const QDate &month : months) {
        // Each month has its own try, so a failure on the current one does not keep the next from
        // being fetched.
        try {
            QCoro::Task<std::vector<Json>> fetching = fetchPrayerCalendarMonth(ctx, request, month);
            co_await std::move(fetching);
        } catch (...) {
            // Only the entries matter; a month that cannot be had now is tried next start.
        }
    }
}

QCoro::Task<void> prunePrayerCache(QDate today) {
    const QPointer<platform::PreferenceStore> store = preferenceStore();
    if (!store || !today.isValid())
        co_return;
    // The previous month is the oldest one kept. On 15 March 2025 that is (2025, 2), so January's
    // entries go and February's stay; in January it is December of the year before.
    const QDate previous = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QPair<int, int> oldestKept(previous.year(), previous.month());
    const QString prefix = UmmahApiService::kCachePrefix + QStringLiteral("prayer:aladhan:");
    // The keys are gathered first and removed afterwards, so the store is not changed while its
    // key list is being walked.
    QStringList stale;
    for (const QString &key : store->keys()) {
        if (!key.startsWith(prefix))
            continue;
        const std::optional<QPair<int, int>> month =
            prayerCacheKeyMonth(key.mid(UmmahApiService::kCachePrefix.size()));
        // Pairs compare by year and then by month, so (2024, 12) is older than (2025, 2). A key
        // whose month cannot be read is kept.
        if (month && *month < oldestKept)
            stale << key;
    }
    for (const QString &key : std::as_const(stale)) {
        // Tested before each removal, because the store may go away while the previous one is
        // awaited.
        if (!store)
            co_return;
        QCoro::Task<bool> removing = store->remove(key);
        co_await std::move(removing);
    }
}

} // namespace vorlan::ummah
