#include "app/core/http_client.h"

#include "app/core/errors.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <qcoro/qcorosignal.h>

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
};

HttpResponse headOf(QNetworkReply *reply) {
    HttpResponse response;
    response.statusCode = statusOf(reply);
    response.headers = reply->rawHeaderPairs();
    return response;
}

} // namespace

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

QCoro::Task<HttpResponse> HttpClient::perform(HttpRequest request, HttpStreamHandlers *handlers) {
    if (request.cancel && request.cancel->isCancelled())
        throw HttpClientError("request cancelled");

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);
    QNetworkReply *raw = request.method == "GET" && request.body.isEmpty()
                             ? m_network->get(networkRequest)
                             : m_network->sendCustomRequest(networkRequest, request.method, request.body);
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    auto state = std::make_shared<ExchangeState>();

    // Qt's transfer time-out only notices silence; the bound here covers the whole answer.
    if (request.timeout.count() > 0) {
        auto *timer = new QTimer(raw);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, raw, [raw, state, bound = request.timeout] {
            state->timedOut = true;
            state->timeoutReason = "no complete answer within " + std::to_string(bound.count()) + " ms";
            raw->abort();
        });
        timer->start(request.timeout);
    }
    // Any byte that moves, either way, or a new head restarts the idle bound.
    if (request.idleTimeout.count() > 0) {
        auto *idle = new QTimer(raw);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, raw, [raw, state, bound = request.idleTimeout] {
            state->timedOut = true;
            state->timeoutReason = "no data for " + std::to_string(bound.count()) + " ms";
            raw->abort();
        });
        const auto restart = [idle] { idle->start(); };
        connect(raw, &QNetworkReply::metaDataChanged, idle, restart);
        connect(raw, &QNetworkReply::readyRead, idle, restart);
        connect(raw, &QNetworkReply::downloadProgress, idle, restart);
        connect(raw, &QNetworkReply::uploadProgress, idle, restart);
        connect(raw, &QNetworkReply::finished, idle, &QTimer::stop);
        idle->start(request.idleTimeout);
    }
    if (request.cancel) {
        connect(request.cancel.get(), &HttpCancelToken::cancelled, raw, [raw, state] {
            state->cancelled = true;
            raw->abort();
        });
    }

    if (handlers) {
        // Stopping from inside a handler is deferred so that the reply is not aborted while it is
        // still delivering.
        auto stop = [raw, state] {
            state->stopped = true;
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        };
        auto deliverHead = [raw, state, handlers, stop] {
            if (state->headDelivered || state->stopped)
                return;
            if (!raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                return;
            state->headDelivered = true;
            if (handlers->onHead && !handlers->onHead(headOf(raw)))
                stop();
        };
        auto deliverData = [raw, state, handlers, stop, deliverHead] {
            deliverHead();
            if (state->stopped)
                return;
            const QByteArray piece = raw->readAll();
            if (!piece.isEmpty() && handlers->onData && !handlers->onData(piece))
                stop();
        };
        connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, deliverHead] {
            const int status = statusOf(raw);
            const bool followingRedirect =
                status >= 300 && status < 400 &&
                raw->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
            if (!followingRedirect)
                deliverHead();
        });
        connect(raw, &QNetworkReply::readyRead, raw, deliverData);

        if (!raw->isFinished())
            co_await qCoro(raw, &QNetworkReply::finished);

        if (state->stopped && !state->timedOut && !state->cancelled) {
            HttpResponse head = headOf(raw);
            head.stopped = true;
            co_return head;
        }
        const QNetworkReply::NetworkError error = raw->error();
        if (!state->timedOut && !state->cancelled &&
            (error == QNetworkReply::NoError || isStatusError(error, statusOf(raw))))
            deliverData();
    } else if (!raw->isFinished()) {
        co_await qCoro(raw, &QNetworkReply::finished);
    }

    if (state->timedOut)
        throw TimeoutError(state->timeoutReason);
    if (state->cancelled)
        throw HttpClientError("request cancelled");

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
    if (!handlers)
        response.body = raw->readAll();
    co_return response;
}

} // namespace vorlan
