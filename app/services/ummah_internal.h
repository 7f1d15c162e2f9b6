#pragma once

// The parts of UmmahApiService that its four source files share. Every operation takes the context
// by a shared pointer, so that it outlives the service that started it.

#include "app/core/json_reader.h"
#include "app/services/ummah_api_service.h"

#include <QPointer>
#include <QTimeZone>

#include <exception>
#include <functional>
#include <vector>

namespace vorlan::ummah {

struct Context {
    QPointer<HttpClient> client;
    UmmahServiceSettings settings;
    Clock *clock = nullptr;

    HttpClient &http() const { return client ? *client : HttpClient::instance(); }
    QDateTime now() const { return clock->currentTime(); }
    QTimeZone deviceZone() const { return clock->deviceTimeZone(); }
};
using Ctx = std::shared_ptr<const Context>;
using Json = UmmahApiService::Json;
using Headers = UmmahApiService::Headers;

extern const QString kTooLong;
extern const QString kUnreachable;
extern const QString kInvalidAnswer;
// What an answer may hold: past `bytes` it is given up as it arrives, past `values` while it is
// decoded. Each kind's bound is at least twice its largest real answer, and tight enough that the
// worst text it admits decodes in a short stall of the window's thread.
struct AnswerBound {
    qint64 bytes;
    std::size_t values = JsonReader::kAnyValueCount;
};
// The largest prayer-time answer, a month's calendar, is about 40 KB.
constexpr AnswerBound kPrayerAnswerBound{256 * 1024};
// An IP lookup names one place in about a kilobyte.
constexpr AnswerBound kLocationAnswerBound{64 * 1024};
// A dataset file of a long surah's tafsir runs to a few megabytes but holds about 1,200 values, one
// text per verse; decoding costs more per value than per byte, so the values are bounded too.
constexpr AnswerBound kTafsirAnswerBound{6 * 1024 * 1024, 16 * 1024};

// ---- Transport ----

QCoro::Task<Json> getAbsolute(Ctx ctx, QUrl url, Headers headers, bool objectBeforeStatus, AnswerBound bound);
QCoro::Task<Json> getAbsoluteJson(Ctx ctx, QUrl url, AnswerBound bound);
// Tafsir answers: the dataset's lists and every answer of UmmahAPI.
QCoro::Task<Json> getAbsoluteList(Ctx ctx, QUrl url);
QCoro::Task<Json> getUmmah(Ctx ctx, QString path);
Headers ummahHeaders(const Context &ctx);
// An address with its query, every pair percent-encoded in order.
QUrl withQuery(const QString &address, const QList<QPair<QString, QString>> &query);
// One path segment, percent-encoded.
QString segment(const QString &value);

// Whether the last good answer may stand in for this failure: time-outs, unreachable services,
// 408, 503 and every status of 500 or more (undecodable answers included).
bool isCacheCoverable(std::exception_ptr failure);

// ---- Response cache ----

enum class CacheForm {
    Object,      // the answer object in the preference store
    WrappedList, // an array answer, stored as {"items": <array>}
    File,        // the answer object in a file below vorlan_cache/tafsir, off the preference store
};

struct CacheSlot {
    QString key;
    CacheForm form = CacheForm::Object;
};

using Fetch = std::function<QCoro::Task<Json>()>;
// Reads an answer as its operation will, throwing FormatError when it cannot.
using Validate = std::function<void(const Json &)>;

// The response cache's read-through GET under "vorlan.ummah.cache.": the live answer when `validate`
// accepts it, stored afterwards in the background; for a failure the cache may cover, the stored
// answer when `validate` accepts that. A live answer that `validate` refuses is a 502 and is not
// stored.
QCoro::Task<Json> cachedGet(Ctx ctx, Fetch fetch, CacheSlot slot, Validate validate);

// ---- Prayer location ----

QCoro::Task<UmmahPrayerLocation> resolvePrayerLocation(Ctx ctx);
QCoro::Task<UmmahPrayerLocation> requestPrecisePrayerLocation(Ctx ctx);

// ---- Prayer times ----

PrayerCalculationPreferences readCalculationPreferences();
QCoro::Task<void> saveCalculationPreferences(PrayerCalculationPreferences preferences);
QCoro::Task<UmmahPrayerTimesSnapshot> getPrayerTimesSnapshot(Ctx ctx);
QCoro::Task<QList<PrayerNotificationScheduleItem>> getPrayerNotificationSchedule(Ctx ctx);
QCoro::Task<void> prewarmPrayerCalendarCache(Ctx ctx);
// Removes every prayer-time entry of a month before the one before `today`'s.
QCoro::Task<void> prunePrayerCache(QDate today);

// ---- Tafsir ----

QCoro::Task<QList<UmmahTafsirSource>> getAvailableTafsirSources(Ctx ctx);
QCoro::Task<UmmahTafsirDetail> getTafsirDetail(Ctx ctx, int surah, int ayah, QString sourceKey);
QCoro::Task<void> preloadTafsirContext(Ctx ctx, int surah, int ayah, QString sourceKey,
                                       std::optional<int> previousSurah, std::optional<int> nextSurah);
QCoro::Task<UmmahTafsirSnippet> getDailyTafsirSnippet(Ctx ctx);

} // namespace vorlan::ummah
