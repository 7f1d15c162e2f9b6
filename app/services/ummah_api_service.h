#pragma once

#include "app/build_settings.h"
#include "app/core/clock.h"
#include "app/core/http_client.h"
#include "app/models/ummah_prayer_location.h"
#include "app/models/ummah_prayer_times.h"
#include "app/models/ummah_tafsir.h"
#include "platform/device_location.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vorlan {

class ApiService;

// Where the outside services are and how long a request may take. Every base carries its scheme, so
// tests point them at a local fake.
struct UmmahServiceSettings {
    QString prayerBaseUrl = QStringLiteral("https://api.aladhan.com/v1");
    QString ipWhoBaseUrl = QStringLiteral("https://ipwho.is");
    QString ipInfoBaseUrl = QStringLiteral("https://ipinfo.io");
    QString ipApiBaseUrl = QStringLiteral("https://ipapi.co");
    QString ummahApiBaseUrl = QStringLiteral("https://ummahapi.com");
    // Sent as X-API-Key to UmmahAPI only, when not blank; never logged.
    QString ummahApiKey = QString::fromUtf8(build::kTafsirApiKey);
    QString datasetBaseUrl = QStringLiteral("https://cdn.jsdelivr.net");
    QString datasetBasePath = QStringLiteral("/gh/qel4t/tafsir_api@main/tafsir");
    // Blank leaves "shafaq" out of the query.
    QString shafaq = QStringLiteral("general");
    // One request, body included.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(12);
    // Stands for the application-data directory below which the tafsir files are kept.
    QString supportDirectory;
    // The backend client that reads a verse for the tafsir reader; unset: a new default ApiService.
    std::function<std::unique_ptr<ApiService>()> makeApiService;
};

namespace ummah {
struct Context;
}

// The client of the prayer-time service, three IP geolocation services, UmmahAPI and the tafsir
// dataset. It keeps nothing but its settings: everything it remembers lies in the preference store
// ("vorlan.ummah.cache." + key, "prayer.location", the calculation choices) and in the tafsir files.
// An operation keeps what it needs alive, so the service may go before its operations end.
class UmmahApiService {
public:
    using Json = nlohmann::ordered_json;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    static inline const QString kCachePrefix = QStringLiteral("vorlan.ummah.cache.");
    static inline const QString kLocationKey = QStringLiteral("prayer.location");
    static inline const QString kMethodKey = QStringLiteral("prayer.calculation.method");
    static inline const QString kSchoolKey = QStringLiteral("prayer.calculation.school");

    explicit UmmahApiService(HttpClient *client = nullptr, UmmahServiceSettings settings = {},
                             Clock &clock = Clock::system());
    ~UmmahApiService();
    UmmahApiService(const UmmahApiService &) = delete;
    UmmahApiService &operator=(const UmmahApiService &) = delete;

    const UmmahServiceSettings &settings() const;

    // ---- Prayer times ----

    // Today's times for the user's place, the next prayer and the minutes until it.
    QCoro::Task<UmmahPrayerTimesSnapshot> getPrayerTimesSnapshot();
    // The five prayers of the next 30 days (the place's days), sorted by moment.
    QCoro::Task<QList<PrayerNotificationScheduleItem>> getPrayerNotificationSchedule();
    // Fills the response cache with this month's and next month's calendar. Fails only when the
    // place or the preferences cannot be read.
    QCoro::Task<void> prewarmPrayerCalendarCache();
    PrayerCalculationPreferences getPrayerCalculationPreferences() const;
    QCoro::Task<void> savePrayerCalculationPreferences(PrayerCalculationPreferences preferences);

    // ---- Prayer location ----

    // Device, then IP services, then the saved place, then Makkah; never fails for want of a place.
    // Resolutions that overlap share one run.
    QCoro::Task<UmmahPrayerLocation> _resolvePrayerLocation();
    // Asks for location permission when it was denied; fails with ApiException 400 (services off),
    // 403 (not granted) or the position's own failure when no position at all is known.
    QCoro::Task<UmmahPrayerLocation> requestPrecisePrayerLocation();

    // ---- Tafsir ----

    // Never fails and is never empty.
    QCoro::Task<QList<UmmahTafsirSource>> getAvailableTafsirSources();
    QCoro::Task<UmmahTafsirDetail> getTafsirDetail(int surah, int ayah, QString sourceKey);
    // Warms the cache around a verse; never fails.
    QCoro::Task<void> preloadTafsirContext(int surah, int ayah, QString sourceKey,
                                           std::optional<int> previousSurah = std::nullopt,
                                           std::optional<int> nextSurah = std::nullopt);
    QCoro::Task<UmmahTafsirSnippet> getDailyTafsirSnippet();

    // ---- Transport and cache ----

    // Any decoded JSON value. 408 for no whole answer in time, 503 for the client's own failure, 502
    // for a body that is not JSON, the answer's status (and its "message") for 400 or more.
    QCoro::Task<Json> _getAbsolute(QUrl url);
    // As `_getAbsolute`; a value of another kind fails with 502.
    QCoro::Task<Json> _getAbsoluteJson(QUrl url);
    QCoro::Task<Json> _getAbsoluteList(QUrl url);
    // UmmahAPI below its base with `_headers`; anything but an object fails with 502 before the status
    // is looked at.
    QCoro::Task<Json> _get(QString path);
    Headers _headers() const;
    // The stored object; none for no entry, a blank one, or one that is not a JSON object.
    static std::optional<Json> _readCache(const QString &key);
    // Never fails; a store that refuses the write keeps its old entry.
    static QCoro::Task<void> _writeCache(QString key, Json object);

private:
    std::shared_ptr<const ummah::Context> m_context;
};

} // namespace vorlan
