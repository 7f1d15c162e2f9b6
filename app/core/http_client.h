#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace vorlan {

// Lets the owner of a request stop it from outside, for example an event stream that nobody reads
// any more. A cancelled request fails with HttpClientError.
class HttpCancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel() {
        m_cancelled = true;
        Q_EMIT cancelled();
    }
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// Where a redirect may lead, besides the limits that always hold: at most kMaxRedirects hops, only to
// http or https, and never from https to http.
enum class RedirectScope {
    // The host first asked, over the same scheme and port or over https.
    SameHost,
    // Also any other host over https: recordings and pictures that their host hands on to a CDN.
    AnyHttpsHost,
};

// Whether a request first sent to `origin`, now at `from`, follows a redirect to `to`.
bool isRedirectAllowed(const QUrl &origin, const QUrl &from, const QUrl &to, RedirectScope scope);

struct HttpRequest {
    static constexpr int kMaxRedirects = 5;
    // Room for any JSON answer the app reads, at least twice the largest real one.
    static constexpr qint64 kDefaultMaxBodyBytes = 4 * 1024 * 1024;

    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Bounds the whole exchange, body included; zero leaves it unbounded.
    std::chrono::milliseconds timeout{0};
    // Bounds each silence: the exchange fails when no byte moved for this long, however long it has
    // run; zero leaves it unbounded.
    std::chrono::milliseconds idleTimeout{0};
    // Bounds the body, as it arrives: past it the exchange fails with HttpClientError. Zero leaves it
    // unbounded, only for a stream whose reader bounds what it keeps.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
    RedirectScope redirects = RedirectScope::SameHost;
    std::shared_ptr<HttpCancelToken> cancel;
};

struct HttpResponse {
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;      // empty for streamed requests: the pieces went to the handler
    bool stopped = false; // a streamed request that its handler ended early

    // Header names compare without case; the first match wins.
    QByteArray header(const QByteArray &name) const;
    // The charset that the content type names, in lower case, or empty.
    QByteArray charset() const;
    // The body as UTF-8 bytes. A body without a charset is taken as UTF-8 as it stands; one in a
    // known other charset is converted.
    QByteArray utf8Body() const;
    QString text() const { return QString::fromUtf8(utf8Body()); }
};

// Handlers of a streamed request; either may answer false to stop the transfer, which then ends
// without failure and with `stopped` set.
struct HttpStreamHandlers {
    // Once, when the status and headers of the final answer are known.
    std::function<bool(const HttpResponse &head)> onHead;
    // For each piece of the body as it arrives.
    std::function<bool(const QByteArray &piece)> onData;
};

// The process-wide HTTP client. Failures are thrown as TimeoutError (one of the request's own time
// bounds passed), SocketError (the operating system's network failure) or HttpClientError (everything
// else the client itself gives up on: a body past its bound, a redirect it does not follow). An answer with
// any status is a response, not a failure.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // The installed client, else one created on first use that lives as long as the application.
    static HttpClient &instance();
    // Installs a replacement (tests) without taking ownership; nullptr goes back to the default.
    // Answers the client installed before.
    static HttpClient *setInstance(HttpClient *client);

    // The whole answer: status, headers and body.
    virtual QCoro::Task<HttpResponse> send(HttpRequest request);
    // The body handed out in pieces as they arrive; the response holds status and headers only.
    virtual QCoro::Task<HttpResponse> stream(HttpRequest request, HttpStreamHandlers handlers);

    QNetworkAccessManager &networkAccessManager() { return *m_network; }

    // For the end of the process: ends every exchange under way, of every client, as a cancel does,
    // and fails any asked for afterwards; then lets the work waiting on them run to its end, for at
    // most `bound`. Work still waiting on an answer when the process goes would be cut off mid-way.
    static void endAll(std::chrono::milliseconds bound);
    // The same for what is under way now only: later exchanges go ahead. For a test's end, so that
    // no work of one test is still waiting when the next begins or the program ends.
    static void endUnderWay(std::chrono::milliseconds bound);
    // Exchanges under way, of every client.
    static int underWay();

private:
    QCoro::Task<HttpResponse> perform(HttpRequest request, HttpStreamHandlers *handlers);
    // One hop: the answer, or the head of a redirect with its target in `redirect`.
    QCoro::Task<HttpResponse> exchange(const HttpRequest &request, HttpStreamHandlers *handlers,
                                       QUrl *redirect);

    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace vorlan
