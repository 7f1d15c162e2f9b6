#include "app/core/http_client.h"

#include "app/core/errors.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <qcoro/qcorosignal.h>

#include <coroutine>
#include <exception>
#include <string>

namespace vorlan {
namespace {

QPointer<HttpClient> g_installed;
QPointer<HttpClient> g_default;

// The default client goes while the application still stands: among the application's children,
// after it has gone, Qt's network thread could no longer finish dropping a request.
void releaseDefault() {
    delete g_default.data();
}

// Qt turns an answer of status 400 or more into one of these errors; the answer still stands.
bool isStatusError(QNetworkReply::NetworkError error, int status) {
    const int code = static_cast<int>(error);
    if (status < 400)
        return false;
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (error == QNetworkReply::ProxyAuthenticationRequiredError && status == 407);
}

int statusOf(QNetworkReply *reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSocketLevel(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError: // the socket's own connect time-out, not our bound
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Every exchange listens to the token of its round as to its own cancel. Ending the round
// cancels it and starts the next; once the process ends, no round starts again.
HttpCancelToken *&round() {
    // Never freed while an exchange may still look at it, also while statics are taken down.
    static auto *token = new HttpCancelToken;
    return token;
}
// While set, exchanges fail as cancelled before they start.
bool refusing = false;
bool processEnding = false;

int exchangesUnderWay = 0;

// Counts one exchange for as long as its frame lives.
struct UnderWay {
    UnderWay() { ++exchangesUnderWay; }
    ~UnderWay() { --exchangesUnderWay; }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;
};

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const {
        reply->disconnect();
        reply->deleteLater();
    }
};

struct ExchangeState {
    bool timedOut = false;
    std::string timeoutReason;
    bool cancelled = false;
    bool stopped = false;
    bool headDelivered = false;
    // Why the client itself gave the exchange up: a body past its bound.
    std::string refusal;
    qint64 received = 0;
    qint64 dropUntil = 0; // once stopped: past this much the rest is not waited for
    QByteArray body;
};

// How much of an answer that its handler stopped is still read and dropped.
constexpr qint64 kDroppedBytes = 64 * 1024;

// Qt fails a reply once: an answer of status 400 or more already carries its error until it
// finishes, and aborting it then would fail it a second time.
void abortOnce(QNetworkReply *reply) {
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
}

// Deferred, so that the reply is not aborted while it is still delivering.
void abortSoon(QNetworkReply *reply) {
    QMetaObject::invokeMethod(
        reply, [reply] { abortOnce(reply); }, Qt::QueuedConnection);
}

// A redirect answer, which the client follows itself; its body is nobody's.
bool isRedirect(QNetworkReply *reply) {
    const int status = statusOf(reply);
    return status >= 300 && status < 400 &&
           reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

std::string tooLarge(qint64 bound) {
    return "the answer is larger than " + std::to_string(bound) + " bytes";
}

bool isWebScheme(const QString &scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

HttpResponse headOf(QNetworkReply *reply) {
    HttpResponse response;
    response.statusCode = statusOf(reply);
    response.headers = reply->rawHeaderPairs();
    return response;
}

// Qt brings up its TLS library, several megabytes of it, as soon as an https reply is made, before
// the host is looked up: looked up first, a host that does not resolve (offline) never loads it.
// Qt's own lookup then finds the answer in its cache.
bool looksUpFirst(const QUrl &url) {
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty() &&
           QHostAddress(url.host()).isNull();
}

// A proxy may reach a host that does not resolve here.
bool throughProxy(QNetworkAccessManager &network, const QUrl &url) {
    const QNetworkProxyQuery query(url);
    QList<QNetworkProxy> proxies;
    if (QNetworkProxyFactory *factory = network.proxyFactory())
        proxies = factory->queryProxy(query);
    else if (network.proxy().type() != QNetworkProxy::DefaultProxy)
        proxies = {network.proxy()};
    else
        proxies = QNetworkProxyFactory::proxyForQuery(query);
    return !proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy &&
           proxies.first().type() != QNetworkProxy::DefaultProxy;
}

// Resumes its waiter later, from the event loop: never inside a callback of `context`, which the
// waiter's frame owns and ends.
struct LookupState {
    enum class End { Pending, Found, NotFound, TimedOut, Cancelled };
    explicit LookupState(QObject *owner) : context(owner) {}
    QObject *context;
    End end = End::Pending;
    std::coroutine_handle<> waiter;
    void finish(End how) {
        if (end != End::Pending)
            return;
        end = how;
        QMetaObject::invokeMethod(
            context,
            [this] {
                if (waiter)
                    std::exchange(waiter, nullptr).resume();
            },
            Qt::QueuedConnection);
    }
};

// Awaited as a named local: gcc 12 destroys a temporary in a co_await operand twice.
struct LookupOutcome {
    LookupState *state;
    bool await_ready() const noexcept { return state->end != LookupState::End::Pending; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    LookupState::End await_resume() const noexcept { return state->end; }
};

} // namespace

bool isRedirectAllowed(const QUrl &origin, const QUrl &from, const QUrl &to, RedirectScope scope) {
    const QString scheme = to.scheme().toLower();
    if (!to.isValid() || to.host().isEmpty() || !isWebScheme(scheme))
        return false;
    const bool secure = scheme == QLatin1String("https");
    if (from.scheme().toLower() == QLatin1String("https") && !secure)
        return false;
    const QString originScheme = origin.scheme().toLower();
    const bool sameHost = to.host().compare(origin.host(), Qt::CaseInsensitive) == 0;
    const bool sameOrigin =
        sameHost && scheme == originScheme && to.port(secure ? 443 : 80) == origin.port(secure ? 443 : 80);
    if (sameOrigin || (sameHost && secure))
        return true;
    return scope == RedirectScope::AnyHttpsHost && secure;
}

QByteArray HttpResponse::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray HttpResponse::charset() const {
    const QList<QByteArray> parts = header("content-type").split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq <= 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return {};
}

QByteArray HttpResponse::utf8Body() const {
    const QByteArray name = charset();
    if (name.isEmpty() || name == "utf-8" || name == "utf8")
        return body;
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return body;
    return QString(decoder.decode(body)).toUtf8();
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent), m_network(std::make_unique<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

HttpClient &HttpClient::instance() {
    if (g_installed)
        return *g_installed;
    if (!g_default) {
        g_default = new HttpClient(QCoreApplication::instance());
        qAddPostRoutine(releaseDefault);
    }
    return *g_default;
}

void HttpClient::endAll(std::chrono::milliseconds bound) {
    processEnding = true;
    endUnderWay(bound);
}

void HttpClient::endUnderWay(std::chrono::milliseconds bound) {
    // Work that the cancel resumes may ask again: that fails too, until the drain is over.
    refusing = true;
    HttpCancelToken *ended = round();
    ended->cancel();
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(bound);
    while (exchangesUnderWay > 0 && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The ended replies go on the loop's next turn, which may not come.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (processEnding)
        return;
    refusing = false;
    round() = new HttpCancelToken;
    // An exchange that outlasted the bound still listens to the old token.
    if (exchangesUnderWay == 0)
        delete ended;
}

int HttpClient::underWay() {
    return exchangesUnderWay;
}

HttpClient *HttpClient::setInstance(HttpClient *client) {
    HttpClient *previous = g_installed.data();
    g_installed = client;
    return previous;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    co_return co_await perform(std::move(request), nullptr);
}

QCoro::Task<HttpResponse> HttpClient::stream(HttpRequest request, HttpStreamHandlers handlers) {
    co_return co_await perform(std::move(request), &handlers);
}

// Redirects are followed here, not by Qt: each hop is judged before it is asked for, and the
// bounds of the whole exchange hold across all of them.
QCoro::Task<HttpResponse> HttpClient::perform(HttpRequest request, HttpStreamHandlers *handlers) {
    const QUrl origin = request.url;
    const auto started = std::chrono::steady_clock::now();
    const std::chrono::milliseconds bound = request.timeout;
    for (int hops = 0;; ++hops) {
        QUrl target;
        HttpResponse response = co_await exchange(request, handlers, &target);
        if (target.isEmpty())
            co_return response;
        if (hops == HttpRequest::kMaxRedirects)
            throw HttpClientError("more than " + std::to_string(HttpRequest::kMaxRedirects) + " redirects");
        if (!isRedirectAllowed(origin, request.url, target, request.redirects))
            throw HttpClientError(
                "a redirect to " +
                target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toStdString() +
                " is not followed");
        const int status = response.statusCode;
        if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
            request.method = "GET";
            request.body.clear();
        }
        request.url = target;
        if (bound.count() > 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            if (spent >= bound)
                throw TimeoutError("no complete answer within " + std::to_string(bound.count()) + " ms");
            request.timeout = bound - spent;
        }
    }
}

QCoro::Task<HttpResponse> HttpClient::exchange(const HttpRequest &request, HttpStreamHandlers *handlers,
                                               QUrl *redirect) {
    if ((request.cancel && request.cancel->isCancelled()) || refusing)
        throw HttpClientError("request cancelled");
    const UnderWay counted;

    const auto started = std::chrono::steady_clock::now();
    if (looksUpFirst(request.url)) {
        // Owns everything that may still call back: gone with this frame, they stay silent.
        QObject context;
        LookupState lookup(&context);
        const QString host = request.url.host();
        const int id = QHostInfo::lookupHost(host, &context, [&lookup](const QHostInfo &info) {
            lookup.finish(info.error() == QHostInfo::NoError && !info.addresses().isEmpty()
                              ? LookupState::End::Found
                              : LookupState::End::NotFound);
        });
        QTimer bound;
        if (request.timeout.count() > 0) {
            bound.setSingleShot(true);
            connect(&bound, &QTimer::timeout, &context,
                    [&lookup] { lookup.finish(LookupState::End::TimedOut); });
            bound.start(request.timeout);
        }
        for (HttpCancelToken *token : {request.cancel.get(), round()})
            if (token)
                connect(token, &HttpCancelToken::cancelled, &context,
                        [&lookup] { lookup.finish(LookupState::End::Cancelled); });
        LookupOutcome outcome{&lookup};
        const LookupState::End end = co_await outcome;
        if (end != LookupState::End::Found)
            QHostInfo::abortHostLookup(id);
        if (end == LookupState::End::TimedOut)
            throw TimeoutError("no complete answer within " + std::to_string(request.timeout.count()) +
                               " ms");
        if (end == LookupState::End::Cancelled)
            throw HttpClientError("request cancelled");
        if (end == LookupState::End::NotFound && !throughProxy(*m_network, request.url))
            throw SocketError(QStringLiteral("Host %1 not found").arg(host).toStdString());
    }

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *raw = request.method == "GET" && request.body.isEmpty()
                             ? m_network->get(networkRequest)
                             : m_network->sendCustomRequest(networkRequest, request.method, request.body);
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    auto state = std::make_shared<ExchangeState>();

    // Qt's transfer time-out only notices silence; the bound here covers the whole answer.
    if (request.timeout.count() > 0) {
        const auto left = std::max(std::chrono::milliseconds(1),
                                   request.timeout - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::steady_clock::now() - started));
        auto *timer = new QTimer(raw);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, raw, [raw, state, bound = request.timeout] {
            state->timedOut = true;
            state->timeoutReason = "no complete answer within " + std::to_string(bound.count()) + " ms";
            abortOnce(raw);
        });
        timer->start(left);
    }
    // Any byte that moves, either way, or a new head restarts the idle bound.
    if (request.idleTimeout.count() > 0) {
        auto *idle = new QTimer(raw);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, raw, [raw, state, bound = request.idleTimeout] {
            state->timedOut = true;
            state->timeoutReason = "no data for " + std::to_string(bound.count()) + " ms";
            abortOnce(raw);
        });
        const auto restart = [idle] { idle->start(); };
        connect(raw, &QNetworkReply::metaDataChanged, idle, restart);
        connect(raw, &QNetworkReply::readyRead, idle, restart);
        connect(raw, &QNetworkReply::downloadProgress, idle, restart);
        connect(raw, &QNetworkReply::uploadProgress, idle, restart);
        connect(raw, &QNetworkReply::finished, idle, &QTimer::stop);
        idle->start(request.idleTimeout);
    }
    for (HttpCancelToken *token : {request.cancel.get(), round()})
        if (token)
            connect(token, &HttpCancelToken::cancelled, raw, [raw, state] {
                state->cancelled = true;
                abortOnce(raw);
            });
    // A length announced past the bound is refused before its body comes.
    const qint64 bound = request.maxBodyBytes;
    connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, state, bound] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (bound > 0 && state->refusal.empty() && length.isValid() && length.toLongLong() > bound &&
            !isRedirect(raw)) {
            state->refusal = tooLarge(bound);
            abortSoon(raw);
        }
    });
    // Takes what has arrived; false once the body has passed its bound.
    auto take = [raw, state, bound](QByteArray &piece) {
        piece = raw->isOpen() ? raw->readAll() : QByteArray();
        if (!state->refusal.empty())
            return false;
        state->received += piece.size();
        if (state->stopped) {
            if (state->received > state->dropUntil)
                abortSoon(raw);
            return false;
        }
        if (bound > 0 && state->received > bound) {
            state->refusal = tooLarge(bound);
            state->body.clear();
            abortSoon(raw);
            return false;
        }
        return true;
    };

    if (handlers) {
        auto stop = [raw, state] {
            state->stopped = true;
            // Qt fails an answer of status 400 or more itself once it has come, and may already
            // have sent word of it: aborting it as well would fail it twice. The rest of a short
            // one is read and dropped instead.
            state->dropUntil = state->received + kDroppedBytes;
            if (statusOf(raw) < 400)
                abortSoon(raw);
        };
        // A cancel or a time-out may have taken the handlers' owner with it, and Qt can still deliver
        // what its network thread had queued before the abort.
        auto deliverHead = [raw, state, handlers, stop] {
            if (state->headDelivered || state->stopped || state->cancelled || state->timedOut ||
                !state->refusal.empty() || isRedirect(raw))
                return;
            if (!raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                return;
            state->headDelivered = true;
            if (handlers->onHead && !handlers->onHead(headOf(raw)))
                stop();
        };
        auto deliverData = [raw, state, handlers, stop, deliverHead, take] {
            if (state->cancelled || state->timedOut)
                return;
            deliverHead();
            QByteArray piece;
            if (!take(piece) || isRedirect(raw))
                return;
            if (!piece.isEmpty() && handlers->onData && !handlers->onData(piece))
                stop();
        };
        connect(raw, &QNetworkReply::metaDataChanged, raw, deliverHead);
        connect(raw, &QNetworkReply::readyRead, raw, deliverData);

        if (!raw->isFinished())
            co_await qCoro(raw, &QNetworkReply::finished);

        if (state->stopped && !state->timedOut && !state->cancelled && state->refusal.empty()) {
            HttpResponse head = headOf(raw);
            head.stopped = true;
            co_return head;
        }
        const QNetworkReply::NetworkError error = raw->error();
        if (!state->timedOut && !state->cancelled &&
            (error == QNetworkReply::NoError || isStatusError(error, statusOf(raw))))
            deliverData();
    } else {
        // Read as it arrives, so that a body past its bound is given up early, not held whole.
        connect(raw, &QNetworkReply::readyRead, raw, [state, take] {
            QByteArray piece;
            if (take(piece))
                state->body += piece;
        });
        if (!raw->isFinished())
            co_await qCoro(raw, &QNetworkReply::finished);
        QByteArray rest;
        if (take(rest))
            state->body += rest;
    }

    if (state->timedOut)
        throw TimeoutError(state->timeoutReason);
    if (state->cancelled)
        throw HttpClientError("request cancelled");
    if (!state->refusal.empty())
        throw HttpClientError(state->refusal);

    const QNetworkReply::NetworkError error = raw->error();
    const bool hasStatus = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (error != QNetworkReply::NoError && !(hasStatus && isStatusError(error, statusOf(raw)))) {
        const std::string message = raw->errorString().toStdString();
        if (isSocketLevel(error))
            throw SocketError(message);
        throw HttpClientError(message);
    }
    if (!hasStatus)
        throw HttpClientError("answer without a status");

    HttpResponse response = headOf(raw);
    if (isRedirect(raw))
        *redirect = raw->url().resolved(raw->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    else if (!handlers)
        response.body = std::move(state->body);
    co_return response;
}

} // namespace vorlan
