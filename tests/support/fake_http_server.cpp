/*
 * Answers HTTP requests on a loopback port with responses a test has scripted. Bytes gather per
 * socket until a request is whole; it is then logged, announced, matched to a route and cut to the
 * range it asked for. The reply goes out in one piece, in timed chunks or with a fault, after its
 * gate and delay if it has them. Everything runs from the event loop of the server's thread, so a
 * test must keep that loop turning while it waits. Sockets left open after their last chunk
 * collect in m_streams, where a test can go on writing to them.
 */
#include "fake_http_server.h"

#include "test_gate.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace vorlan::test {
namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        // A status not listed still gets a word, so a test may use any number and the status line
        // keeps its three parts.
        return "Status";
    }
}

// Parses one complete request from the front of the buffer; false while more bytes are needed.
bool takeRequest(QByteArray &buffer, FakeRequest &out) {
    // The blank line ends the head. Until it arrives the buffer is left untouched, so the next
    // call starts again from the same bytes plus the new ones.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    FakeRequest request;
    request.method = requestLine.value(0);
    request.target = QString::fromLatin1(requestLine.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splitting at the line feed leaves a carriage return on the line, which trimming removes.
        // Names are stored in lower case, so lookups such as "content-length" and "range" must be
        // too.
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Without a Content-Length, or with one that is no number, the body counts as empty and the
    // request is complete at the blank line.
    const qsizetype bodyLength = request.headers.value("content-length", "0").toLongLong();
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < bodyLength)
        return false;
    request.body = buffer.mid(bodyStart, bodyLength);
    buffer.remove(0, bodyStart + bodyLength);

    // The host only makes the target a full URL that QUrl can split. "/a%20b?x=1" gives the path
    // "/a b" and the query x=1, so routes are registered with the decoded path and without a
    // query.
    const QUrl url(QStringLiteral("http://127.0.0.1") + request.target);
    request.path = url.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(url);
    out = request;
    return true;
}

// The length is in hexadecimal: 26 bytes are framed as "1a", a line break, the data and a line
// break. Empty data would give the frame that ends a chunked body, so callers must not pass it for
// an ordinary chunk.
QByteArray chunkFrame(const QByteArray &data) {
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

} // namespace

FakeResponse FakeResponse::json(int status, const QByteArray &body) {
    return text(status, body, "application/json");
}

FakeResponse FakeResponse::text(int status, const QByteArray &body, const QByteArray &contentType) {
    FakeResponse response;
    response.status = status;
    response.body = body;
    response.headers.append({"Content-Type", contentType});
    return response;
}

FakeResponse FakeResponse::hang() {
    FakeResponse response;
    response.fault = Fault::Hang;
    return response;
}

FakeResponse FakeResponse::closeBeforeReply() {
    FakeResponse response;
    response.fault = Fault::CloseBeforeReply;
    return response;
}

FakeResponse FakeResponse::media(const QByteArray &body, const QByteArray &contentType) {
    // The Accept-Ranges header is what makes rangeOf() cut this response; one without it is sent
    // whole even when a range is asked for.
    return text(200, body, contentType).withHeader("Accept-Ranges", "bytes");
}

namespace {
// The slice a range request asks of a response that offers ranges; others as they are.
FakeResponse rangeOf(FakeResponse response, const FakeRequest &request) {
    const QByteArray range = request.headers.value("range");
    const bool offers = std::any_of(response.headers.cbegin(), response.headers.cend(), [](const auto &h) {
        return h.first.compare("Accept-Ranges", Qt::CaseInsensitive) == 0;
    });
    if (!offers || response.status != 200 || !range.startsWith("bytes="))
        return response;
    const QList<QByteArray> ends = range.mid(6).split('-');
    const qsizetype size = response.body.size();
    bool ok = false;
    const qsizetype from = ends.value(0).toLongLong(&ok);
    // A range without a start, such as "bytes=-5", or one that starts past the end gets the whole
    // body with status 200.
    if (!ok || from >= size)
        return response;
    // Both ends are inclusive. Of 100 bytes, "bytes=10-19" yields 10 bytes and "bytes 10-19/100",
    // while "bytes=90-" and "bytes=90-500" both end at 99. An end that is no number also means the
    // last byte.
    qsizetype to = ends.value(1).isEmpty() ? size - 1 : ends.value(1).toLongLong(&ok);
    to = std::min(ok ? to : size - 1, size - 1);
    response.status = 206;
    response.body = response.body.mid(from, to - from + 1);
    response.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' +
                                                  QByteArray::number(to) + '/' + QByteArray::number(size)});
    return response;
}
} // namespace

FakeResponse &FakeResponse::withHeader(const QByteArray &name, const QByteArray &value) {
    headers.append({name, value});
    return *this;
}

FakeResponse &FakeResponse::withDelay(int ms) {
    delayMs = ms;
    return *this;
}

FakeResponse &FakeResponse::heldBy(std::shared_ptr<TestGate> held) {
    gate = std::move(held);
    return *this;
}

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
    // Port 0 lets the system pick a free one, so servers in parallel tests do not collide; read it
    // back through port(). Failing to listen ends the program, as no test could go on.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("fake HTTP server could not listen: %s", qPrintable(m_server.errorString()));
}

FakeHttpServer::~FakeHttpServer() {
    // The sockets are children, which QObject deletes only after this class's own members are
    // gone. Aborting them here lets their disconnected handler still reach m_buffers.
    close();
}

quint16 FakeHttpServer::port() const {
    return m_server.serverPort();
}

QUrl FakeHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QUrl FakeHttpServer::url(const QString &pathAndQuery) const {
    return QUrl(baseUrl().toString() + pathAndQuery);
}

// Finds the route or adds an empty one, so on() and enqueue() for the same method and path share
// it. The reference is for immediate use: adding another route may move the list.
FakeHttpServer::Route &FakeHttpServer::routeFor(const QByteArray &method, const QString &path) {
    for (Route &route : m_routes) {
        if (route.method == method && route.path == path)
            return route;
    }
    m_routes.append(Route{method, path, {}, std::nullopt});
    return m_routes.last();
}

void FakeHttpServer::on(const QByteArray &method, const QString &path, FakeResponse response) {
    routeFor(method, path).fixed = std::move(response);
}

void FakeHttpServer::enqueue(const QByteArray &method, const QString &path, FakeResponse response) {
    routeFor(method, path).queue.append(std::move(response));
}

void FakeHttpServer::setFallback(Handler handler) {
    m_fallback = std::move(handler);
}

// Leaves the port, the connections and the open streams alone. A reply already waiting on a gate
// or delay is still sent, since it holds its own copy of the response.
void FakeHttpServer::reset() {
    m_routes.clear();
    m_fallback = nullptr;
    m_requests.clear();
}

int FakeHttpServer::count(const QString &path) const {
    int n = 0;
    for (const FakeRequest &request : m_requests)
        n += request.path == path ? 1 : 0;
    return n;
}

void FakeHttpServer::onNewConnection() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // As a child of the server the socket can be found by close(), which looks for its
        // children.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // Deleted later because this runs inside one of the socket's own signals.
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket) {
    QByteArray &buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    FakeRequest request;
    if (!takeRequest(buffer, request))
        return;
    m_requests.append(request);
    // Announced before the answer is chosen, so a slot called directly can still set the route for
    // this very request.
    Q_EMIT requestReceived(request);
    // One request per connection: stop reading further ones from this socket.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    respond(socket, rangeOf(answerFor(request), request));
}

FakeResponse FakeHttpServer::answerFor(const FakeRequest &request) {
    // The exact method is tried before "*". Within a route, queued responses go first, once each
    // in order, then the fixed one for good. A route whose queue has run dry and has no fixed
    // response is passed over: after one queued GET, a second GET falls to a "*" route for that
    // path, then to the fallback.
    for (const QByteArray &method : {request.method, QByteArray("*")}) {
        for (Route &route : m_routes) {
            if (route.method != method || route.path != request.path)
                continue;
            if (!route.queue.isEmpty())
                return route.queue.takeFirst();
            if (route.fixed)
                return *route.fixed;
        }
    }
    if (m_fallback)
        return m_fallback(request);
    return FakeResponse::text(404, "not found");
}

void FakeHttpServer::respond(QTcpSocket *socket, FakeResponse response) {
    // The client may leave while the reply waits on a gate or timer, and the socket is then
    // deleted; the guard turns null and the reply is dropped.
    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, response]() {
        if (!guard)
            return;
        switch (response.fault) {
        case FakeResponse::Fault::Hang:
            return;
        case FakeResponse::Fault::CloseBeforeReply:
            guard->abort();
            return;
        default:
            break;
        }
        // Chunks decide the framing, so keepStreamOpen has an effect only with at least one of
        // them. A body given as well is sent at once as the first chunk.
        const bool chunked = !response.chunks.isEmpty();
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        if (chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";

        if (response.fault == FakeResponse::Fault::CloseMidBody) {
            // The head announces the full length while only the first bytesBeforeClose bytes
            // follow, so the client sees a body cut short. Since abort() throws away unsent data,
            // the bytes are flushed and waited for first, up to a second.
            guard->write(head + response.body.left(response.bytesBeforeClose));
            guard->flush();
            guard->waitForBytesWritten(1000);
            guard->abort();
            return;
        }
        if (!chunked) {
            guard->write(head + response.body);
            // Unlike abort(), this closes only once the written bytes have gone out.
            guard->disconnectFromHost();
            return;
        }
        guard->write(head);
        if (!response.body.isEmpty())
            guard->write(chunkFrame(response.body));
        sendChunks(guard, response.chunks, response.keepStreamOpen);
    };
    // The delay counts from the opening of the gate, not from the request: a gate opened after 300
    // ms and a delay of 50 send the reply at 350.
    auto start = [this, send, delayMs = response.delayMs] {
        if (delayMs > 0)
            QTimer::singleShot(delayMs, this, send);
        else
            send();
    };
    // An open gate is not waited for, as its signal may already have passed. The single-shot
    // connection keeps the reply from being sent twice.
    if (response.gate && !response.gate->isOpen())
        connect(response.gate.get(), &TestGate::opened, this, start, Qt::SingleShotConnection);
    else
        start();
}

void FakeHttpServer::sendChunks(QPointer<QTcpSocket> socket, QList<FakeChunk> chunks, bool keepOpen) {
    if (!socket)
        return;
    if (chunks.isEmpty()) {
        if (keepOpen) {
            // Only now can writeToStreams() reach this client, after the last scripted chunk has
            // gone out, so test data cannot land in between.
            m_streams.append(socket);
        } else {
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
        return;
    }
    const FakeChunk next = chunks.takeFirst();
    // One timer at a time keeps the chunks in order, and each delay counts from the chunk before:
    // delays of 10 and 20 send at about 10 and 30 ms. A chunk without data is just a pause.
    QTimer::singleShot(next.delayMs, this, [this, socket, next, chunks, keepOpen] {
        if (!socket)
            return;
        if (!next.data.isEmpty())
            socket->write(chunkFrame(next.data));
        socket->flush();
        sendChunks(socket, chunks, keepOpen);
    });
}

// Returns how many clients were still connected, so a test can tell that its stream is not open
// yet or has gone. The data must not be empty, as its frame would end the body.
int FakeHttpServer::writeToStreams(const QByteArray &data) {
    int reached = 0;
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_streams)) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(chunkFrame(data));
            socket->flush();
            ++reached;
        }
    }
    return reached;
}

void FakeHttpServer::finishStreams() {
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_streams)) {
        if (socket) {
            // The zero-length chunk marks a complete body, so the client sees a regular end and
            // not a broken connection.
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
    }
    m_streams.clear();
}

void FakeHttpServer::close() {
    // Listening stops first so that no new client slips in while the others are cut off. Only the
    // constructor listens, so a closed server stays closed; clients see their connection drop with
    // no proper end of the reply.
    m_server.close();
    m_streams.clear();
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->abort();
}

} // namespace vorlan::test
