#pragma once

#include "app/build_settings.h"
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

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace vorlan {

// Where requests go and how long each may wait. The defaults are the app's; tests narrow them.
struct ApiTransportSettings {
    // The backend base URL build setting.
    QString configuredBaseUrl = QString::fromUtf8(build::kBackendBaseUrl);
    // Tried in order when the build setting is empty.
    QStringList developmentBaseUrls = {QStringLiteral("http://127.0.0.1:3000"),
                                       QStringLiteral("http://localhost:3000"),
                                       QStringLiteral("http://127.0.0.1:4100")};
    // One attempt at one base, body included.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(12);
};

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
// the user, and a response cache for answering while offline. Instances are independent; each
// remembers the base that last answered. Keep an instance alive while its requests run.
class ApiService {
public:
    using Json = nlohmann::ordered_json;
    // Query parameters in the order they are sent.
    using QueryParams = QList<QPair<QString, QString>>;

    static inline const QString kCachePrefix = QStringLiteral("vorlan.cache.");
    static inline const QString kNotConfigured = QStringLiteral("Not configured");

    explicit ApiService(std::optional<QString> baseUrl = std::nullopt, HttpClient *client = nullptr,
                        ApiTransportSettings settings = {});
    ApiService(const ApiService &) = delete;
    ApiService &operator=(const ApiService &) = delete;

    // ---- Transport ----

    // None becomes ""; trimmed; one trailing "/" removed.
    static QString _sanitizeBaseUrl(const std::optional<QString> &value);
    // The bases a request starting now tries, in order.
    QStringList _candidateBaseUrls() const;
    // The base that last answered, else the first candidate, else "Not configured".
    QString currentBaseUrl() const;
    const QString &baseUrl() const { return m_baseUrl; }
    const std::optional<QString> &lastAnsweringBaseUrl() const { return m_lastAnsweringBase; }

    // The decoded answer object. A path that dot segments would turn into another one is not sent:
    // ApiException 400. A status of 400 or more raises ApiException at once; a base that
    // does not answer (time-out, socket or client failure) hands over to the next one, and when none
    // answers the result is ApiException 503. A body that is not a JSON object fails with
    // FormatError.
    QCoro::Task<Json> _get(QString path, QueryParams query = {});
    // As `_get`, sending the JSON text of `body` (null is sent as {}); an empty answer body gives {}.
    QCoro::Task<Json> _post(QString path, Json body);

    // ---- Response cache (preference store, "vorlan.cache." + key) ----

    static QString cacheKey(const QString &key) { return kCachePrefix + key; }
    // The stored object, or none when there is no entry, no store, or the entry is not an object.
    static std::optional<Json> _readCache(const QString &key);
    // Stores the JSON text of the object; answers whether it was stored. Never throws, so it may be
    // started without awaiting it.
    static QCoro::Task<bool> _writeCache(QString key, Json object);
    // Starts `_writeCache` without waiting for it. An answer can be large: hand it over, do not copy.
    static void _startCacheWrite(const QString &key, Json object);

    // Cached GET. The live answer goes through `read`; only when `read` succeeds (and `storable`,
    // when given, accepts the answer) is the answer stored, so a malformed answer never replaces a
    // good copy. The failures of `read` on a live answer propagate unchanged. When the request
    // itself fails with a connectivity failure or an ApiException of 500 or more, the cached copy
    // is read the same way and returned; a copy that `read` or `storable` refuses counts as none,
    // and the request's failure propagates.
    template <typename T>
    QCoro::Task<T> _getCached(QString path, QString key, QueryParams query,
                              std::function<T(const Json &)> read,
                              std::function<bool(const Json &)> storable = {});

    // ---- Errors ----

    // The sentence for an answer of `status` whose server error text is `serverText`; `cause` is the
    // failure behind a status the client chose.
    static QString _friendlyMessageFromStatus(int status, const std::optional<QString> &serverText,
                                              std::exception_ptr cause = nullptr);
    // Whether the failure means that no answer came from the backend.
    static bool _looksLikeConnectivityError(std::exception_ptr error);

    // ---- Addresses ----

    // Makes an address from the network usable: only http and https are kept, "//host/..." gets
    // https, a relative address is resolved against `currentBaseUrl`; anything else gives "".
    QString toAbsoluteUrl(const std::optional<QString> &address) const;
    // The address through the backend's image proxy; an address with a scheme other than http or
    // https gives "".
    QString toImageProxyUrl(const QString &address) const;

    // ---- Request building helpers ----

    // One path segment, percent-encoded where a segment does not allow the character; "." and ".."
    // are encoded whole, as a name and not a step. (QUrl decodes them again, so such a path is
    // refused when sent.)
    static QString pathSegment(const QString &value);
    // ASCII decimal digits whatever the app language.
    static QString decimal(qint64 number);
    // A form query: UTF-8 percent-encoding, a space as "+", pairs kept in order.
    static QByteArray formEncode(const QueryParams &query);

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
    QCoro::Task<Json> send(QByteArray method, QString path, QueryParams query, QByteArray body);
    SurahPlaylist readPlaylist(const Json &answer, int surahNumber) const;
    QCoro::Task<std::optional<QString>> solveCaptchaIfAsked();
    HttpClient &client() const;

    QPointer<HttpClient> m_client;
    QString m_baseUrl;
    ApiTransportSettings m_settings;
    std::optional<QString> m_lastAnsweringBase;
};

inline const QString kDefaultErrorSentence = QStringLiteral("Something went wrong. Please try again.");

// The sentence a screen shows for any failure; `fallback` is the screen's own for failures that
// carry none.
QString userMessageForError(std::exception_ptr error, const QString &fallback = kDefaultErrorSentence);

template <typename T>
QCoro::Task<T> ApiService::_getCached(QString path, QString key, QueryParams query,
                                      std::function<T(const Json &)> read,
                                      std::function<bool(const Json &)> storable) {
    std::optional<Json> live;
    std::exception_ptr failure;
    try {
        live = co_await _get(path, query);
    } catch (...) {
        failure = std::current_exception();
    }
    if (live) {
        T value = read(*live);
        if (!storable || storable(*live))
            _startCacheWrite(key, std::move(*live));
        co_return value;
    }

    bool serverFailure = false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        serverFailure = e.statusCode() >= 500;
    } catch (...) {
    }
    if (serverFailure || _looksLikeConnectivityError(failure)) {
        if (std::optional<Json> cached = _readCache(key); cached && (!storable || storable(*cached))) {
            std::optional<T> value;
            try {
                value.emplace(read(*cached));
            } catch (...) {
                // An unreadable copy is no copy.
            }
            if (value)
                co_return std::move(*value);
        }
    }
    std::rethrow_exception(failure);
}

} // namespace vorlan
