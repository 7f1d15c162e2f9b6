#pragma once

#include "app/core/errors.h"
#include "app/core/http_client.h"
#include "app/models/app_contact_config.h"
#include "app/models/app_donation.h"
#include "app/models/app_notification.h"
#include "app/models/ayah_timing.h"
#include "app/models/library_country.h"
#include "app/models/library_reciter.h"
#include "app/models/library_track_page.h"
#include "app/models/quran_reading.h"
#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/models/surah_playlist.h"
#include "app/services/api_error_text.h"
#include "app/services/api_response_cache.h"
#include "app/services/api_transport.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace vorlan {

// What the reciter request form sends. The token is the one the form already holds, if any.
struct ReciterRequest {
    QString reciterName;
    QString profile;
    QString youtubeUrl;
    QString country;
    QString requesterName;
    QString requesterContact;
    std::optional<QString> turnstileToken;
};

// The client of the app's own backend: JSON below "/api/v1/", one failure type with a sentence for
// the user, and a response cache for answering while offline. The requests go through ApiTransport,
// the kept answers through ApiResponseCache, the sentences come from api_error_text.h; the endpoints
// live in api_service_<area>.cpp. Instances are independent; each remembers the base that last
// answered. Keep an instance alive while its requests run.
class ApiService {
public:
    using Json = ApiTransport::Json;
    using QueryParams = ApiTransport::QueryParams;

    static inline const QString &kCachePrefix = ApiResponseCache::kPrefix;
    static inline const QString &kNotConfigured = ApiTransport::kNotConfigured;

    explicit ApiService(std::optional<QString> baseUrl = std::nullopt, HttpClient *client = nullptr,
                        ApiTransportSettings settings = {});
    ApiService(const ApiService &) = delete;
    ApiService &operator=(const ApiService &) = delete;

    // The parts' operations below keep the names the client's callers and tests use.

    // ---- Transport (ApiTransport) ----

    static QString _sanitizeBaseUrl(const std::optional<QString> &value) {
        return ApiTransport::sanitizeBaseUrl(value);
    }
    QStringList _candidateBaseUrls() const { return m_transport.candidateBaseUrls(); }
    QString currentBaseUrl() const { return m_transport.currentBaseUrl(); }
    const QString &baseUrl() const { return m_transport.baseUrl(); }
    const std::optional<QString> &lastAnsweringBaseUrl() const { return m_transport.lastAnsweringBaseUrl(); }
    QCoro::Task<Json> _get(QString path, QueryParams query = {}) {
        return m_transport.get(std::move(path), std::move(query));
    }
    QCoro::Task<Json> _post(QString path, Json body) {
        return m_transport.post(std::move(path), std::move(body));
    }

    // ---- Response cache (ApiResponseCache) ----

    static QString cacheKey(const QString &key) { return ApiResponseCache::preferenceKey(key); }
    static std::optional<Json> _readCache(const QString &key) { return ApiResponseCache::get(key); }
    static QCoro::Task<bool> _writeCache(QString key, Json object) {
        return ApiResponseCache::put(std::move(key), std::move(object));
    }
    static void _startCacheWrite(const QString &key, Json object) {
        ApiResponseCache::putInBackground(key, std::move(object));
    }
    // The cached GET of `path`, as ApiResponseCache::readThrough.
    template <typename T>
    QCoro::Task<T> _getCached(QString path, QString key, QueryParams query,
                              std::function<T(const Json &)> read,
                              std::function<bool(const Json &)> storable = {}) {
        return ApiResponseCache::readThrough<T>(_get(std::move(path), std::move(query)), std::move(key),
                                                std::move(read), std::move(storable));
    }

    // ---- Errors (api_error_text.h) ----

    static QString _friendlyMessageFromStatus(int status, const std::optional<QString> &serverText,
                                              std::exception_ptr cause = nullptr) {
        return friendlyMessageFromStatus(status, serverText, std::move(cause));
    }
    static bool _looksLikeConnectivityError(std::exception_ptr error) {
        return looksLikeConnectivityError(std::move(error));
    }

    // ---- Addresses and request building (ApiTransport) ----

    QString toAbsoluteUrl(const std::optional<QString> &address) const {
        return m_transport.toAbsoluteUrl(address);
    }
    QString toImageProxyUrl(const QString &address) const { return m_transport.toImageProxyUrl(address); }
    static QString pathSegment(const QString &value) { return ApiTransport::pathSegment(value); }
    static QString decimal(qint64 number) { return ApiTransport::decimal(number); }
    static QByteArray formEncode(const QueryParams &query) { return ApiTransport::formEncode(query); }

    // ---- Backend endpoints ----
    // Cached operations answer from their last accepted answer when the backend cannot be reached
    // or fails (500 and more); some then fall back to built-in data when it cannot be reached.

    // The surahs of the built-in reading, by number; no request.
    QCoro::Task<QList<Surah>> getSurahs();
    // Completed from the built-in surah; offline, the built-in surah of that number.
    QCoro::Task<Surah> getSurah(int surahNumber);
    // Addresses made absolute; no whole-surah address fails with 500, and offline without a cached
    // copy with 503.
    QCoro::Task<SurahPlaylist> getSurahPlaylist(QString reciterId, int surahNumber);
    QCoro::Task<ChapterAyahTimings> getChapterAyahTimings(QString reciterId, int surahNumber);
    // The cached timings only; none when nothing (readable) is cached.
    QCoro::Task<std::optional<ChapterAyahTimings>> getCachedChapterAyahTimings(QString reciterId,
                                                                               int surahNumber);
    // The offline store first, then the backend; a blank edition is the default one, and a verse
    // not above 0 means the whole surah. A whole surah fetched is saved to the store in the
    // background. Offline, fails with 503 and a sentence that depends on the edition.
    QCoro::Task<QuranReading> getQuranReading(int surahNumber, QString edition = {},
                                              std::optional<int> verse = std::nullopt);
    // Saves the surah in that edition for offline reading; answers the sentence to show. An answer
    // the store refuses, or a save that fails, is an ApiException 500 with its own sentence; the
    // request's own failures pass unchanged.
    QCoro::Task<QString> downloadQuranReading(QString edition, int surahNumber);
    // Reads two random surahs of the default edition at once; never fails.
    QCoro::Task<void> preloadRandomSurahs();
    // Never fails; a failure is logged.
    QCoro::Task<void> preloadQuranReading(int surahNumber);
    // Editions with a slug, in the backend's order; offline, the built-in editions.
    QCoro::Task<QList<QuranEdition>> getQuranEditions();
    // Offline, the built-in reciters.
    QCoro::Task<QList<Reciter>> getReciters();
    // Offline, the built-in reciter of that id when there is one.
    QCoro::Task<Reciter> getReciter(QString reciterId);
    // Not cached. Blank names and ids are not sent.
    QCoro::Task<LibraryTrackPageResult>
    getLibraryTracksPage(qint64 offset, std::optional<QString> reciterName = std::nullopt,
                         std::optional<QString> reciterId = std::nullopt);
    QCoro::Task<QList<LibraryReciter>> getLibraryReciters();
    QCoro::Task<QList<LibraryCountry>> getLibraryCountries();
    // The newest announcement after the id; offline, none.
    QCoro::Task<std::optional<AppNotification>>
    getLatestAppNotification(std::optional<QString> afterId = std::nullopt);
    // The announcements after the id; a backend without this route gives the latest one; offline,
    // none.
    QCoro::Task<QList<AppNotification>>
    getPendingAppNotifications(std::optional<QString> afterId = std::nullopt);
    QCoro::Task<void> unregisterPrayerPushSubscription(QString installId);
    // Only valid settings are kept; otherwise, and offline, the settings kept before, else the
    // built-in default.
    QCoro::Task<AppDonationConfig> getAppDonationConfig();
    QCoro::Task<AppContactConfig> getAppContactConfig();
    // The answer object as the backend sent it.
    QCoro::Task<Json> getReciterRequestCaptchaConfig();
    // Solves the captcha first when the backend asks for one and the request brings no token;
    // answers the sentence to show.
    QCoro::Task<QString> submitReciterRequest(ReciterRequest request);

private:
    // A copy of the element with its address key made usable.
    Json withAbsoluteAddress(const Json &element, const char *key, std::string_view record) const;
    SurahPlaylist readPlaylist(const Json &answer, int surahNumber) const;
    QCoro::Task<std::optional<QString>> solveCaptchaIfAsked();

    ApiTransport m_transport;
};

} // namespace vorlan
