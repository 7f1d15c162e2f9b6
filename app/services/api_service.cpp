#include "app/services/api_service.h"

#include "app/core/log.h"
#include "platform/plugin_registry.h"
#include "platform/preference_store.h"

#include <QRegularExpression>
#include <QUrl>

namespace vorlan {
namespace {

const QString kTooLong = QStringLiteral("The request took too long. Please try again.");
const QString kOffline =
    QStringLiteral("You appear to be offline. Check your internet connection and try again.");
const QString kFeatureUnavailable =
    QStringLiteral("This feature is unavailable right now. Please try again later.");
const QString kActionUnavailable =
    QStringLiteral("This action is not available right now. Please try again later.");
const QString kAudioUnavailable =
    QStringLiteral("This audio item is unavailable right now. Please try another recitation.");
const QString kVerificationFailed = QStringLiteral("Verification failed. Please try again.");
const QString kServerBusy = QStringLiteral("The server is busy right now. Please try again shortly.");

enum class FailureKind { None, Timeout, Network, Api, Other };

struct Failure {
    FailureKind kind = FailureKind::None;
    int statusCode = 0; // ApiException only
    QString message;    // ApiException only
};

Failure classify(const std::exception_ptr &error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError &) {
        return {FailureKind::Timeout};
    } catch (const SocketError &) {
        return {FailureKind::Network};
    } catch (const HttpClientError &) {
        return {FailureKind::Network};
    } catch (const ApiException &e) {
        return {FailureKind::Api, e.statusCode(), e.message()};
    } catch (...) {
        return {FailureKind::Other};
    }
}

bool containsAny(const QString &text, std::initializer_list<const char *> needles) {
    for (const char *needle : needles) {
        if (text.contains(QLatin1String(needle)))
            return true;
    }
    return false;
}

// The server's own wording with addresses and path-like runs taken out.
QString cleanedServerText(const QString &lowered) {
    static const QRegularExpression web(QStringLiteral("https?://\\S+"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression pathLike(QStringLiteral("[/][A-Za-z0-9_\\-/.?=&%]+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString text = lowered;
    text.remove(web);
    text.remove(pathLike);
    text = text.replace(blanks, QStringLiteral(" ")).trimmed();
    if (text.isEmpty())
        return kDefaultErrorSentence;
    const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(firstLength).toUpper() + text.mid(firstLength);
}

// A JSON value as text: strings as they are, other scalars in their JSON spelling.
std::optional<QString> textForm(const ApiService::Json &value) {
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

ApiService::Json decodeObject(const QByteArray &bytes) {
    ApiService::Json decoded;
    try {
        decoded = ApiService::Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const ApiService::Json::exception &e) {
        throw FormatError(std::string("answer is not valid JSON: ") + e.what());
    }
    if (!decoded.is_object())
        throw FormatError("answer is not a JSON object");
    return decoded;
}

bool isWebUrl(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QByteArray formComponent(const QString &text) {
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}

platform::PreferenceStore *preferenceStore() {
    return platform::PluginRegistry::instance().get<platform::PreferenceStore>();
}

} // namespace

ApiService::ApiService(std::optional<QString> baseUrl, HttpClient *client, ApiTransportSettings settings)
    : m_client(client ? client : &HttpClient::instance()), m_baseUrl(_sanitizeBaseUrl(baseUrl)),
      m_settings(std::move(settings)) {}

HttpClient &ApiService::client() const {
    return m_client ? *m_client : HttpClient::instance();
}

QString ApiService::_sanitizeBaseUrl(const std::optional<QString> &value) {
    QString text = value.value_or(QString()).trimmed();
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QStringList ApiService::_candidateBaseUrls() const {
    if (!m_baseUrl.isEmpty())
        return {m_baseUrl};
    if (m_lastAnsweringBase)
        return {*m_lastAnsweringBase};
    const QString configured = _sanitizeBaseUrl(m_settings.configuredBaseUrl);
    if (!configured.isEmpty())
        return {configured};
    return m_settings.developmentBaseUrls;
}

QString ApiService::currentBaseUrl() const {
    if (m_lastAnsweringBase)
        return *m_lastAnsweringBase;
    const QStringList candidates = _candidateBaseUrls();
    return candidates.isEmpty() ? kNotConfigured : candidates.first();
}

QCoro::Task<ApiService::Json> ApiService::_get(QString path, QueryParams query) {
    co_return co_await send("GET", std::move(path), std::move(query), {});
}

QCoro::Task<ApiService::Json> ApiService::_post(QString path, Json body) {
    if (body.is_null())
        body = Json::object();
    co_return co_await send("POST", std::move(path), {}, QByteArray::fromStdString(body.dump()));
}

QCoro::Task<ApiService::Json> ApiService::send(QByteArray method, QString path, QueryParams query,
                                               QByteArray body) {
    const QStringList candidates = _candidateBaseUrls();
    const QByteArray encodedQuery = formEncode(query);
    std::exception_ptr lastFailure;
    for (const QString &base : candidates) {
        HttpRequest request;
        request.method = method;
        request.url = QUrl(base + path);
        if (!query.isEmpty())
            request.url.setQuery(QString::fromLatin1(encodedQuery), QUrl::StrictMode);
        request.timeout = m_settings.requestTimeout;
        if (method == "POST") {
            request.headers.append(
                qMakePair(QByteArray("content-type"), QByteArray("application/json; charset=utf-8")));
            request.body = body;
        }

        std::optional<HttpResponse> response;
        try {
            response = co_await client().send(std::move(request));
        } catch (const TimeoutError &) {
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
            m_lastAnsweringBase = base;
            if (method == "POST" && bytes.trimmed().isEmpty())
                co_return Json::object();
            co_return decodeObject(bytes);
        }

        std::optional<QString> serverText;
        try {
            const Json decoded = Json::parse(bytes.constBegin(), bytes.constEnd());
            if (decoded.is_object() && decoded.contains("error"))
                serverText = textForm(decoded["error"]);
        } catch (const Json::exception &) {
            // A body that is not JSON carries no server text.
        }
        throw ApiException(_friendlyMessageFromStatus(status, serverText), status);
    }
    throw ApiException(
        _friendlyMessageFromStatus(503, QStringLiteral("Could not connect to VORLAN API"), lastFailure), 503);
}

std::optional<ApiService::Json> ApiService::_readCache(const QString &key) {
    platform::PreferenceStore *store = preferenceStore();
    if (!store)
        return std::nullopt;
    const std::optional<QString> text = store->getString(cacheKey(key));
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    try {
        const QByteArray bytes = text->toUtf8();
        Json decoded = Json::parse(bytes.constBegin(), bytes.constEnd());
        if (decoded.is_object())
            return decoded;
    } catch (const Json::exception &) {
    }
    return std::nullopt;
}

QCoro::Task<bool> ApiService::_writeCache(QString key, Json object) {
    platform::PreferenceStore *store = preferenceStore();
    if (!store)
        co_return false;
    const QString preferenceKey = cacheKey(key);
    QString text;
    try {
        text = QString::fromStdString(object.dump());
    } catch (const Json::exception &) {
        co_return false;
    }
    bool stored = false;
    try {
        stored = co_await store->setString(preferenceKey, text);
    } catch (...) {
        stored = false;
    }
    if (!stored)
        logLine(QStringLiteral("[cache] could not store ") + preferenceKey);
    co_return stored;
}

void ApiService::_startCacheWrite(const QString &key, const Json &object) {
    // The task finishes on its own; _writeCache never throws, so nothing is lost by not awaiting.
    auto running = _writeCache(key, object);
    Q_UNUSED(running);
}

QString ApiService::_friendlyMessageFromStatus(int status, const std::optional<QString> &serverText,
                                               std::exception_ptr cause) {
    const QString text = serverText.value_or(QString()).trimmed().toLower();
    const FailureKind causeKind = classify(cause).kind;

    if (causeKind == FailureKind::Timeout || text.contains(QLatin1String("timeout")))
        return kTooLong;
    if (causeKind == FailureKind::Network ||
        containsAny(text, {"could not connect", "failed host lookup", "socketexception"}))
        return kOffline;
    if (text.contains(QLatin1String("route not found")))
        return kFeatureUnavailable;
    if (status == 401 || status == 403)
        return kActionUnavailable;
    if (status == 404)
        return kFeatureUnavailable;
    if (containsAny(text, {"audio url", "stream", "source url", "playable"}))
        return kAudioUnavailable;
    if (containsAny(text, {"captcha", "verification"}))
        return kVerificationFailed;
    if (status >= 500)
        return kServerBusy;
    if (text.isEmpty())
        return kDefaultErrorSentence;
    return cleanedServerText(text);
}

bool ApiService::_looksLikeConnectivityError(std::exception_ptr error) {
    const Failure failure = classify(error);
    switch (failure.kind) {
    case FailureKind::Timeout:
    case FailureKind::Network:
        return true;
    case FailureKind::Api:
        return failure.statusCode == 408 || failure.statusCode == 503 ||
               containsAny(failure.message.toLower(), {"offline", "internet", "connect"});
    default:
        return false;
    }
}

QString userMessageForError(std::exception_ptr error, const QString &fallback) {
    const Failure failure = classify(error);
    switch (failure.kind) {
    case FailureKind::Api:
        return failure.message;
    case FailureKind::Timeout:
        return kTooLong;
    case FailureKind::Network:
        return kOffline;
    default:
        return fallback;
    }
}

QString ApiService::toAbsoluteUrl(const std::optional<QString> &address) const {
    const QString text = address.value_or(QString()).trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1String("//"))) {
        const QString withScheme = QStringLiteral("https:") + text;
        return isWebUrl(QUrl(withScheme)) ? withScheme : QString();
    }
    const QUrl url(text);
    if (!url.isValid())
        return {};
    if (!url.scheme().isEmpty())
        return isWebUrl(url) ? text : QString();
    const QString base = currentBaseUrl().trimmed();
    const QUrl baseUrl(base);
    if (base.isEmpty() || !baseUrl.isValid())
        return {};
    const QUrl resolved = baseUrl.resolved(url);
    return isWebUrl(resolved) ? resolved.toString(QUrl::FullyEncoded) : QString();
}

QString ApiService::toImageProxyUrl(const QString &address) const {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text);
    if (url.isValid() && !url.scheme().isEmpty() && !isWebUrl(url))
        return {};
    const QString base = currentBaseUrl().trimmed();
    if (base.isEmpty() || base == kNotConfigured)
        return text;
    return base + QStringLiteral("/api/v1/app/image-proxy?") +
           QString::fromLatin1(formEncode({{QStringLiteral("url"), text}}));
}

QString ApiService::pathSegment(const QString &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!$&'()*+,;=:@"));
}

QString ApiService::decimal(qint64 number) {
    return QString::number(number);
}

QByteArray ApiService::formEncode(const QueryParams &query) {
    QByteArray encoded;
    for (const auto &[name, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += formComponent(name) + '=' + formComponent(value);
    }
    return encoded;
}

// ---- Backend endpoints ----

} // namespace vorlan
