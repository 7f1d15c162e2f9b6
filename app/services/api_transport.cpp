/*
 * Sends JSON requests to a backend reached through a list of base addresses and turns each outcome
 * into a decoded object or an exception. Reads and writes share one loop that tries the bases in
 * order. The first base to answer with a status below 400 is remembered, and unless a base was
 * given at construction it then becomes the sole candidate for later requests. The same choice of
 * base also decides where relative addresses and image proxy links point.
 */
#include "app/services/api_transport.h"

#include "app/core/errors.h"
#include "app/core/json_reader.h"
#include "app/services/api_error_text.h"

#include <QUrl>

namespace vorlan {
namespace {

using Json = ApiTransport::Json;

// A JSON value as text: strings as they are, other scalars in their JSON spelling.
std::optional<QString> textForm(const Json &value) {
    // A null gives no text, so {"error": null} is handled like an answer without that key.
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QCoro::Task<Json> decodeObject(QByteArray bytes) {
    QCoro::Task<Json> decoding =
        JsonReader::decodeInBackground(std::move(bytes), "answer", ApiTransport::kMaxAnswerValues);
    Json decoded = co_await std::move(decoding);
    // Valid JSON such as [] or 7 is refused as well, so callers can look up keys without checking
    // the type first.
    if (!decoded.is_object())
        throw FormatError("answer is not a JSON object");
    co_return decoded;
}

bool isWebUrl(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Whether the request line would name another path than `path`: QUrl reads "%2E" as "." and the
// request line drops dot segments (Qt 6.4 also drops a two-character segment that starts with a
// dot), so a reciter id ".." would ask for another resource and have its answer kept as this one.
bool movedByDotSegments(const QString &path) {
    // One URL is encoded twice, with and without dot-segment removal, so differences in percent
    // spelling cancel out. "/a/../b" becomes "/b" and counts as moved, while "/a/b" stays equal.
    // The host only makes the URL absolute and is stripped again.
    const QUrl url(QStringLiteral("http://host") + path);
    constexpr auto asSent = QUrl::FullyEncoded | QUrl::RemoveScheme | QUrl::RemoveAuthority;
    return url.toEncoded(asSent) != url.toEncoded(asSent | QUrl::NormalizePathSegments);
}

QByteArray formComponent(const QString &text) {
    // Spaces are left alone by the encoder and then swapped for "+". A real plus is already "%2B"
    // by then, so "a b+c" becomes "a+b%2Bc" and both can be told apart.
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}

} // namespace

ApiTransport::ApiTransport(std::optional<QString> baseUrl, HttpClient *client, ApiTransportSettings settings)
    : m_client(client ? client : &HttpClient::instance()), m_baseUrl(sanitizeBaseUrl(baseUrl)),
      m_settings(std::move(settings)) {}

HttpClient &ApiTransport::client() const {
    // The guarded pointer turns null when the client object is destroyed, so a request made after
    // that goes to the shared client.
    return m_client ? *m_client : HttpClient::instance();
}

QString ApiTransport::sanitizeBaseUrl(const std::optional<QString> &value) {
    QString text = value.value_or(QString()).trimmed();
    // Trimming comes first, or a blank after the slash would hide it. Paths are appended directly
    // to the base and bring their own leading "/".
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QStringList ApiTransport::candidateBaseUrls() const {
    if (!m_baseUrl.isEmpty())
        return {m_baseUrl};
    // Once a base has answered, the development list is no longer walked, so later requests don't
    // wait for the silent ones before it.
    if (m_lastAnsweringBase)
        return {*m_lastAnsweringBase};
    const QString configured = sanitizeBaseUrl(m_settings.configuredBaseUrl);
    if (!configured.isEmpty())
        return {configured};
    return m_settings.developmentBaseUrls;
}

QString ApiTransport::currentBaseUrl() const {
    if (m_lastAnsweringBase)
        return *m_lastAnsweringBase;
    const QStringList candidates = candidateBaseUrls();
    return candidates.isEmpty() ? kNotConfigured : candidates.first();
}

QCoro::Task<Json> ApiTransport::get(QString path, QueryParams query) {
    co_return co_await send("GET", std::move(path), std::move(query), {});
}

QCoro::Task<Json> ApiTransport::post(QString path, Json body) {
    if (body.is_null())
        body = Json::object();
    co_return co_await send("POST", std::move(path), {}, QByteArray::fromStdString(body.dump()));
}

QCoro::Task<Json> ApiTransport::send(QByteArray method, QString path, QueryParams query, QByteArray body) {
    // Refused before anything is sent, with the status a bad request would have. An id of ".."
    // that pathSegment wrote as "%2E%2E" ends here.
    if (movedByDotSegments(path))
        throw ApiException(friendlyMessageFromStatus(400, std::nullopt), 400);
    // The list is a copy held for the whole request: another request may change the remembered
    // base while this one is suspended.
    const QStringList candidates = candidateBaseUrls();
    const QByteArray encodedQuery = formEncode(query);
    std::exception_ptr lastFailure;
    for (const QString &base : candidates) {
        // Built afresh for each base because sending moves the request away; method and body are
        // therefore copied in, not moved.
        HttpRequest request;
        request.method = method;
        request.url = QUrl(base + path);
        // The text is already encoded, so it is parsed strictly instead of being repaired.
        if (!query.isEmpty())
            request.url.setQuery(QString::fromLatin1(encodedQuery), QUrl::StrictMode);
        request.timeout = m_settings.requestTimeout;
        request.maxBodyBytes = kMaxAnswerBytes;
        if (method == "POST") {
            request.headers.append(
                qMakePair(QByteArray("content-type"), QByteArray("application/json; charset=utf-8")));
            request.body = body;
        }

        std::optional<HttpResponse> response;
        try {
            response = co_await client().send(std::move(request));
        } catch (const TimeoutError &) {
            // Kept as the cause for the final 503; a later base's failure replaces it. Exceptions
            // of other types leave the loop at once.
            lastFailure = std::current_exception();
            continue;
        } catch (const SocketError &) {
            lastFailure = std::current_exception();
            continue;
        } catch (const HttpClientError &) {
            lastFailure = std::current_exception();
            continue;
        }

        const QByteArray bytes = response->utf8Body();
        const int status = response->statusCode;
        if (status < 400) {
            // Remembered before the body is decoded: a base that sends malformed JSON has still
            // answered.
            m_lastAnsweringBase = base;
            if (method == "POST" && bytes.trimmed().isEmpty())
                co_return Json::object();
            QCoro::Task<Json> decoding = decodeObject(bytes);
            co_return co_await std::move(decoding);
        }

        std::optional<QString> serverText;
        // Reading the body is optional here. With status 404 and {"error":"gone"}, "gone" goes
        // into the message; with a body that is not an object the status alone decides it.
        try {
            QCoro::Task<Json> decoding =
                JsonReader::decodeInBackground(bytes, "failure answer", kMaxAnswerValues);
            const Json decoded = co_await std::move(decoding);
            if (decoded.is_object() && decoded.contains("error"))
                serverText = textForm(decoded["error"]);
        } catch (const FormatError &) {
            // A body that is not JSON carries no server text.
        }
        throw ApiException(friendlyMessageFromStatus(status, serverText), status);
    }
    // Reached when every base failed to answer, or when there was none to try, in which case the
    // stored cause is null.
    throw ApiException(
        friendlyMessageFromStatus(503, QStringLiteral("Could not connect to VORLAN API"), lastFailure), 503);
}

QString ApiTransport::toAbsoluteUrl(const std::optional<QString> &address) const {
    const QString text = address.value_or(QString()).trimmed();
    if (text.isEmpty())
        return {};
    // Handled before the general parse, which would see no scheme and let the address inherit the
    // base's, possibly http.
    if (text.startsWith(QLatin1String("//"))) {
        const QString withScheme = QStringLiteral("https:") + text;
        return isWebUrl(QUrl(withScheme)) ? withScheme : QString();
    }
    const QUrl url(text);
    if (!url.isValid())
        return {};
    if (!url.scheme().isEmpty())
        return isWebUrl(url) ? text : QString();
    // With no base set this is the text "Not configured", which has no scheme or host, so the web
    // check below turns the result into "".
    const QString base = currentBaseUrl().trimmed();
    const QUrl baseUrl(base);
    if (base.isEmpty() || !baseUrl.isValid())
        return {};
    const QUrl resolved = baseUrl.resolved(url);
    return isWebUrl(resolved) ? resolved.toString(QUrl::FullyEncoded) : QString();
}

QString ApiTransport::toImageProxyUrl(const QString &address) const {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text);
    if (url.isValid() && !url.scheme().isEmpty() && !isWebUrl(url))
        return {};
    const QString base = currentBaseUrl().trimmed();
    // Without a backend there is no proxy, so the trimmed address is handed back for direct
    // loading.
    if (base.isEmpty() || base == kNotConfigured)
        return text;
    return base + QStringLiteral("/api/v1/app/image-proxy?") +
           QString::fromLatin1(formEncode({{QStringLiteral("url"), text}}));
}

QString ApiTransport::pathSegment(const QString &value) {
    // Written as they are, they are the steps "here" and "one up", not names.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    // The listed characters may stand in a segment as they are; "/", "?", "#" and "%" are encoded,
    // so "a/b" stays one segment as "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!$&'()*+,;=:@"));
}

QString ApiTransport::decimal(qint64 number) {
    return QString::number(number);
}

QByteArray ApiTransport::formEncode(const QueryParams &query) {
    QByteArray encoded;
    for (const auto &[name, value] : query) {
        // Each pair adds at least "=", so an empty result means the first pair, even when its name
        // and value are empty.
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += formComponent(name) + '=' + formComponent(value);
    }
    return encoded;
}

} // namespace vorlan
