#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace vorlan::test {

class TestGate;

struct FakeRequest {
    QByteArray method;
    QString path; // decoded path without the query
    QUrlQuery query;
    QString target;                       // the request target as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

struct FakeChunk {
    QByteArray data;
    int delayMs = 0; // waited before this chunk is sent
};

struct FakeResponse {
    enum class Fault {
        None,
        Hang,             // read the request, never answer
        CloseBeforeReply, // drop the connection without a byte
        CloseMidBody,     // announce the full length, send part of the body, drop the connection
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0; // waited before the status line
    Fault fault = Fault::None;
    int bytesBeforeClose = 0;       // for CloseMidBody
    QList<FakeChunk> chunks;        // non-empty: a chunked body made of these, after `body` if any
    bool keepStreamOpen = false;    // chunked: stay open after the chunks for writeToStreams()
    std::shared_ptr<TestGate> gate; // set: the answer waits until the test opens it

    static FakeResponse json(int status, const QByteArray &body);
    static FakeResponse text(int status, const QByteArray &body,
                             const QByteArray &contentType = "text/plain");
    // A file served as a media server serves it: it answers byte ranges ("Range: bytes=a-b")
    // with 206 and the slice, so that a player can seek in it.
    static FakeResponse media(const QByteArray &body, const QByteArray &contentType);
    static FakeResponse hang();
    static FakeResponse closeBeforeReply();
    FakeResponse &withHeader(const QByteArray &name, const QByteArray &value);
    FakeResponse &withDelay(int ms);
    FakeResponse &heldBy(std::shared_ptr<TestGate> gate);
};

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port whose answers a test scripts. Every
// answer closes its connection, so each request arrives on a fresh one.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const FakeRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    quint16 port() const;
    QUrl baseUrl() const; // "http://127.0.0.1:<port>"
    QUrl url(const QString &pathAndQuery) const;

    // The same answer for every request to the path; method "*" matches any.
    void on(const QByteArray &method, const QString &path, FakeResponse response);
    // Answers given once each, in order, before any fixed answer of the path.
    void enqueue(const QByteArray &method, const QString &path, FakeResponse response);
    // Decides for requests that nothing else answers; without it they get 404.
    void setFallback(Handler handler);
    void reset();

    const QList<FakeRequest> &requests() const { return m_requests; }
    int count(const QString &path) const;
    // Pushes more bytes, as one chunk, to every stream kept open; answers how many got them.
    int writeToStreams(const QByteArray &data);
    // Ends every open stream with the last chunk.
    void finishStreams();
    // Stops listening and drops every connection.
    void close();

Q_SIGNALS:
    void requestReceived(const vorlan::test::FakeRequest &request);

private:
    struct Route {
        QByteArray method;
        QString path;
        QList<FakeResponse> queue;
        std::optional<FakeResponse> fixed;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    FakeResponse answerFor(const FakeRequest &request);
    void respond(QTcpSocket *socket, FakeResponse response);
    void sendChunks(QPointer<QTcpSocket> socket, QList<FakeChunk> chunks, bool keepOpen);
    Route &routeFor(const QByteArray &method, const QString &path);

    QTcpServer m_server;
    QList<Route> m_routes;
    Handler m_fallback;
    QList<FakeRequest> m_requests;
    QList<QPointer<QTcpSocket>> m_streams;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace vorlan::test
