#pragma once

#include "app/build_settings.h"
#include "app/core/errors.h"
#include "app/core/http_client.h"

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

    // The decoded answer object. A status of 400 or more raises ApiException at once; a base that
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
    // Starts `_writeCache` without waiting for it.
    static void _startCacheWrite(const QString &key, const Json &object);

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

    // One path segment, percent-encoded where a segment does not allow the character.
    static QString pathSegment(const QString &value);
    // ASCII decimal digits whatever the app language.
    static QString decimal(qint64 number);
    // A form query: UTF-8 percent-encoding, a space as "+", pairs kept in order.
    static QByteArray formEncode(const QueryParams &query);

    // ---- Backend endpoints ----

private:
    QCoro::Task<Json> send(QByteArray method, QString path, QueryParams query, QByteArray body);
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
            _startCacheWrite(key, *live);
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
