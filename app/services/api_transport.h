#pragma once

#include "app/build_settings.h"
#include "app/core/http_client.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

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

// The requests of the app's own backend: which base they go to, how they are built and how long
// each may wait, and what an answer or a failure becomes. Remembers the base that last answered.
class ApiTransport {
public:
    using Json = nlohmann::ordered_json;
    // Query parameters in the order they are sent.
    using QueryParams = QList<QPair<QString, QString>>;

    static inline const QString kNotConfigured = QStringLiteral("Not configured");
    // Past this an answer is given up as it arrives. The largest real answer, a library page of
    // 12,000 recordings, is about 1.2 MB of some 120,000 values; answers are decoded off the window's
    // thread, and the value bound keeps what the window's thread still reads and frees small.
    static constexpr qint64 kMaxAnswerBytes = 5 * 512 * 1024;
    static constexpr std::size_t kMaxAnswerValues = 256 * 1024;

    explicit ApiTransport(std::optional<QString> baseUrl = std::nullopt, HttpClient *client = nullptr,
                          ApiTransportSettings settings = {});
    ApiTransport(const ApiTransport &) = delete;
    ApiTransport &operator=(const ApiTransport &) = delete;

    // None becomes ""; trimmed; one trailing "/" removed.
    static QString sanitizeBaseUrl(const std::optional<QString> &value);
    // The bases a request starting now tries, in order.
    QStringList candidateBaseUrls() const;
    // The base that last answered, else the first candidate, else "Not configured".
    QString currentBaseUrl() const;
    const QString &baseUrl() const { return m_baseUrl; }
    const std::optional<QString> &lastAnsweringBaseUrl() const { return m_lastAnsweringBase; }
    const ApiTransportSettings &settings() const { return m_settings; }

    // The decoded answer object. A path that dot segments would turn into another one is not sent:
    // ApiException 400. A status of 400 or more raises ApiException at once; a base that
    // does not answer (time-out, socket or client failure) hands over to the next one, and when none
    // answers the result is ApiException 503. A body that is not a JSON object fails with
    // FormatError.
    QCoro::Task<Json> get(QString path, QueryParams query = {});
    // As `get`, sending the JSON text of `body` (null is sent as {}); an empty answer body gives {}.
    QCoro::Task<Json> post(QString path, Json body);

    // Makes an address from the network usable: only http and https are kept, "//host/..." gets
    // https, a relative address is resolved against `currentBaseUrl`; anything else gives "".
    QString toAbsoluteUrl(const std::optional<QString> &address) const;
    // The address through the backend's image proxy; an address with a scheme other than http or
    // https gives "".
    QString toImageProxyUrl(const QString &address) const;

    // One path segment, percent-encoded where a segment does not allow the character; "." and ".."
    // are encoded whole, as a name and not a step. (QUrl decodes them again, so such a path is
    // refused when sent.)
    static QString pathSegment(const QString &value);
    // ASCII decimal digits whatever the app language.
    static QString decimal(qint64 number);
    // A form query: UTF-8 percent-encoding, a space as "+", pairs kept in order.
    static QByteArray formEncode(const QueryParams &query);

private:
    QCoro::Task<Json> send(QByteArray method, QString path, QueryParams query, QByteArray body);
    HttpClient &client() const;

    QPointer<HttpClient> m_client;
    QString m_baseUrl;
    ApiTransportSettings m_settings;
    std::optional<QString> m_lastAnsweringBase;
};

} // namespace vorlan
