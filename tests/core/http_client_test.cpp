/*
 * Runs HttpClient against a scripted FakeHttpServer and checks what comes back: an HttpResponse,
 * or one of SocketError, HttpClientError and TimeoutError. The usual path is to register an answer
 * for a path, build a request with get() or getWithIdleBound(), and drive the returned task with
 * runTask(). Tests that act in the middle of an exchange keep the task, wait with waitUntil() for
 * a sign that it is running, act, and then run it to its end. Failure and body-size cases come
 * from tables fed to parameterised fixtures. Tests that replace the default client put it back,
 * and those about the end of the process run in a child process chosen by an environment variable.
 */
#include "app/core/errors.h"
#include "app/core/http_client.h"

#include "child_suite.h"
#include "fake_http_server.h"
#include "task_runner.h"

#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace vorlan {
namespace {

using test::FakeChunk;
using test::FakeHttpServer;
using test::FakeResponse;
using test::runTask;
using namespace std::chrono_literals;

// A timeout of 0 ms stands for no bound on the whole exchange. The 3 s default turns an exchange
// that hangs by mistake into a TimeoutError instead of a stuck run.
HttpRequest get(const QUrl &url, std::chrono::milliseconds timeout = 3s) {
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    return request;
}

// Only the idle bound, no bound on the whole exchange.
HttpRequest getWithIdleBound(const QUrl &url, std::chrono::milliseconds idle) {
    // The explicit 0 replaces get()'s 3 s default, so a TimeoutError from this request can come
    // only from the idle bound.
    HttpRequest request = get(url, 0ms);
    request.idleTimeout = idle;
    return request;
}

// Listening on port 0 makes the system pick a free port, and closing the probe leaves nobody
// behind it, so a connection there is refused. The port has to be read before close(), after which
// the probe no longer reports it.
QUrl closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
}

// Each test gets a fresh fixture, so answers and recorded requests do not carry over. The client
// is declared after the server and is therefore destroyed before it.
class HttpClientTest : public ::testing::Test {
protected:
    FakeHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GivesStatusHeadersAndBodyOfEveryAnswer) {
    // Qt flags 4xx and 5xx as reply errors; here they are answers like any other.
    for (const int status : {200, 201, 400, 401, 403, 404, 405, 409, 410, 418, 429, 500, 501, 502, 503}) {
        // Every round registers /x again, so what the previous status left in the server is
        // dropped first.
        server.reset();
        server.on("GET", "/x", FakeResponse::json(status, R"({"n":1})").withHeader("X-Trace", "t1"));
        const HttpResponse response = runTask(client.send(get(server.url("/x"))));
        EXPECT_EQ(response.statusCode, status);
        EXPECT_EQ(response.body, R"({"n":1})") << status;
        // The header was set as X-Trace; the lookup must not depend on letter case.
        EXPECT_EQ(response.header("x-trace"), "t1");
        EXPECT_FALSE(response.stopped);
    }
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBody) {
    server.on("POST", "/submit", FakeResponse::json(201, "{}"));
    HttpRequest request = get(server.url("/submit"));
    request.method = "POST";
    request.headers.emplaceBack("content-type", "application/json; charset=utf-8");
    request.body = R"({"a":1})";
    EXPECT_EQ(runTask(client.send(request)).statusCode, 201);
    // Asserted rather than expected, because the lines below index the first request.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(server.requests()[0].body, R"({"a":1})");
}

enum class Expected { Socket, Client, Timeout };

// One row of the failure table. `prepare` runs inside the test, not when the table is built: the
// URL needs the fixture's running server, and the answer must be registered before the request is
// sent.
struct FailureCase {
    const char *name;
    std::function<HttpRequest(FakeHttpServer &)> prepare;
    Expected expected;
};

class HttpClientFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

// The type of the exception is the whole result here: each handler compares its own kind with the
// expected one. An answer without an exception reaches FAIL(), and an exception of another type
// escapes the test and fails it too.
TEST_P(HttpClientFailureTest, MapsTheFailureToItsKind) {
    const HttpRequest request = GetParam().prepare(server);
    try {
        runTask(client.send(request));
        FAIL() << "no failure";
    } catch (const SocketError &) {
        EXPECT_EQ(GetParam().expected, Expected::Socket);
    } catch (const HttpClientError &) {
        EXPECT_EQ(GetParam().expected, Expected::Client);
    } catch (const TimeoutError &) {
        EXPECT_EQ(GetParam().expected, Expected::Timeout);
    }
}

// Fifteen chunks with 100 ms between them take about 1.5 s in all. That is well past a 300 ms
// bound on the whole exchange, though no single pause comes near it.
FakeResponse slowChunkedBody() {
    // Bytes keep coming, so an inactivity time-out would never fire.
    FakeResponse response = FakeResponse::text(200, "start");
    for (int i = 0; i < 15; ++i)
        response.chunks.append(FakeChunk{"more", 100});
    return response;
}

// The closing lambda names each test after its row. gtest needs these names to be unique and made
// of letters, digits and underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Failures, HttpClientFailureTest,
    ::testing::Values(FailureCase{"Refused", [](FakeHttpServer &) { return get(closedPortUrl()); },
                                  Expected::Socket},
                      FailureCase{"ClosedBeforeReply",
                                  [](FakeHttpServer &s) {
                                      // The connection itself succeeds here, unlike in the refused
                                      // case; losing it before a status arrives must still count
                                      // as a socket failure.
                                      s.on("GET", "/x", FakeResponse::closeBeforeReply());
                                      return get(s.url("/x"));
                                  },
                                  Expected::Socket},
                      FailureCase{"ClosedMidBodyAfterTheStatus",
                                  [](FakeHttpServer &s) {
                                      FakeResponse r =
                                          FakeResponse::json(200, R"({"long":"body that never arrives"})");
                                      // The 200 and five bytes of body get through before the
                                      // connection drops. A status already received must not turn
                                      // a truncated body into an answer.
                                      r.fault = FakeResponse::Fault::CloseMidBody;
                                      r.bytesBeforeClose = 5;
                                      s.on("GET", "/x", r);
                                      return get(s.url("/x"));
                                  },
                                  Expected::Socket},
                      // Looked up before any TLS is brought up; the resolver may be slow to say so.
                      FailureCase{"HttpsHostThatDoesNotResolve",
                                  [](FakeHttpServer &) { return get(QUrl("https://vorlan.invalid/x"), 30s); },
                                  Expected::Socket},
                      FailureCase{"UnsupportedScheme",
                                  [](FakeHttpServer &s) {
                                      // Host and port stay those of the running server, so the
                                      // scheme alone can be the cause of the failure.
                                      QUrl url = s.url("/x");
                                      url.setScheme("gopher");
                                      return get(url);
                                  },
                                  Expected::Client},
                      FailureCase{"NoAnswerWithinTheBound",
                                  [](FakeHttpServer &s) {
                                      s.on("GET", "/x", FakeResponse::hang());
                                      // The server takes the request and stays silent, so only the
                                      // 300 ms bound can end the exchange, well before a 3 s
                                      // default would.
                                      return get(s.url("/x"), 300ms);
                                  },
                                  Expected::Timeout},
                      FailureCase{"BodyStillArrivingWhenTheBoundPasses",
                                  [](FakeHttpServer &s) {
                                      s.on("GET", "/x", slowChunkedBody());
                                      return get(s.url("/x"), 300ms);
                                  },
                                  Expected::Timeout},
                      FailureCase{"SilentForTheIdleBound",
                                  [](FakeHttpServer &s) {
                                      s.on("GET", "/x", FakeResponse::hang());
                                      return getWithIdleBound(s.url("/x"), 300ms);
                                  },
                                  Expected::Timeout},
                      FailureCase{"BodyStallsAfterItStarted",
                                  [](FakeHttpServer &s) {
                                      FakeResponse r = FakeResponse::text(200, "start");
                                      // The first piece comes after 50 ms and keeps the exchange
                                      // within its 300 ms idle bound; the next would take 3000 ms.
                                      // The bound must therefore still be watched once the head
                                      // and some data are in.
                                      r.chunks = {FakeChunk{"soon", 50}, FakeChunk{"late", 3000}};
                                      s.on("GET", "/x", r);
                                      return getWithIdleBound(s.url("/x"), 300ms);
                                  },
                                  Expected::Timeout}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, TheIdleBoundRestartsWithEveryPiece) {
    // Well past the idle bound in all, but never silent for that long.
    server.on("GET", "/x", slowChunkedBody());
    // Each pause is 100 ms against an idle bound of 400 ms. If the bound were not restarted by
    // each piece, it would pass after about four of the fifteen.
    const HttpResponse response = runTask(client.send(getWithIdleBound(server.url("/x"), 400ms)));
    // All 65 bytes must be there: 5 for the opening text and 15 times 4 for the pieces.
    EXPECT_EQ(response.body, "start" + QByteArray("more").repeated(15));
}

TEST_F(HttpClientTest, TheIdleBoundEndsASilentStream) {
    FakeResponse response = FakeResponse::text(200, "");
    response.chunks = {FakeChunk{"first", 0}};
    // The response stays unfinished after its only chunk, so the stream can end here only through
    // the idle bound.
    response.keepStreamOpen = true;
    server.on("GET", "/events", response);
    QByteArray received;
    HttpStreamHandlers handlers;
    handlers.onData = [&](const QByteArray &piece) {
        received += piece;
        return true;
    };
    EXPECT_THROW(runTask(client.stream(getWithIdleBound(server.url("/events"), 300ms), handlers)),
                 TimeoutError);
    // The handler got its piece before the time-out; the failure that follows does not take back
    // data already delivered.
    EXPECT_EQ(received, "first");
}

TEST_F(HttpClientTest, ACancelledRequestIsAClientFailure) {
    server.on("GET", "/x", FakeResponse::hang());
    HttpRequest request = get(server.url("/x"));
    // The token is held through a shared pointer, so the copy of the request given to send() and
    // this test refer to the same one.
    request.cancel = std::make_shared<HttpCancelToken>();
    auto running = client.send(request);
    // Cancelling only once the server has seen the request makes sure that a running exchange is
    // cancelled, not one that has yet to start.
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/x") == 1; }));
    request.cancel->cancel();
    // The request also carries the 3 s bound, which would give a TimeoutError; HttpClientError
    // shows that the cancellation ended it.
    EXPECT_THROW(runTask(std::move(running)), HttpClientError);
}

TEST_F(HttpClientTest, DecodesBodiesAsUtf8UnlessAnotherCharsetIsNamed) {
    const QString arabic = QStringLiteral("سورة الفاتحة");
    server.on("GET", "/plain", FakeResponse::json(200, arabic.toUtf8()));
    // In Latin-1 the é is the single byte 0xE9, which is not valid UTF-8 at the end of a text, so
    // decoding with the wrong charset would show. The charset name is also quoted and in upper
    // case, and both forms must be understood.
    server.on(
        "GET", "/latin1",
        FakeResponse::text(200, QStringLiteral("café").toLatin1(), "text/plain; charset=\"ISO-8859-1\""));
    EXPECT_EQ(runTask(client.send(get(server.url("/plain")))).text(), arabic);
    EXPECT_EQ(runTask(client.send(get(server.url("/latin1")))).text(), QStringLiteral("café"));
}

TEST_F(HttpClientTest, StreamsTheBodyInPiecesAsTheyArrive) {
    FakeResponse response = FakeResponse::text(200, "");
    response.chunks = {FakeChunk{"first", 0}};
    response.keepStreamOpen = true;
    server.on("GET", "/events", response);

    QList<QByteArray> pieces;
    int headStatus = 0;
    HttpStreamHandlers handlers;
    handlers.onHead = [&](const HttpResponse &head) {
        // No piece may arrive before the head: a handler may decide from the status whether it
        // wants the body at all.
        EXPECT_TRUE(pieces.isEmpty());
        headStatus = head.statusCode;
        return true;
    };
    handlers.onData = [&](const QByteArray &piece) {
        pieces.append(piece);
        return true;
    };
    // No bound on the whole exchange, since this test decides when the stream ends.
    auto running = client.stream(get(server.url("/events"), 0ms), handlers);
    // The joined text is compared, not the list, because the network may deliver one write in
    // several pieces. Seeing "first" while the server still holds the stream open proves that
    // pieces are not saved up until the end.
    ASSERT_TRUE(test::waitUntil([&] { return pieces.join() == "first"; }));
    EXPECT_EQ(headStatus, 200);
    server.writeToStreams("second");
    ASSERT_TRUE(test::waitUntil([&] { return pieces.join() == "firstsecond"; }));
    // This has to come before runTask() below: with a 0 ms timeout and the stream held open,
    // nothing else would end the task.
    server.finishStreams();
    const HttpResponse head = runTask(std::move(running));
    EXPECT_EQ(head.statusCode, 200);
    // The bytes went to onData, so the response given at the end carries the head only.
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_FALSE(head.stopped);
}

TEST_F(HttpClientTest, AHandlerCanStopAStreamWithoutFailure) {
    FakeResponse response = FakeResponse::text(200, "");
    response.chunks = {FakeChunk{"one", 0}};
    response.keepStreamOpen = true;
    server.on("GET", "/events", response);
    int pieces = 0;
    HttpStreamHandlers handlers;
    handlers.onData = [&](const QByteArray &) {
        ++pieces;
        // Returning false asks the client to stop. The server keeps the stream open, so nothing
        // else could end this exchange.
        return false;
    };
    const HttpResponse head = runTask(client.stream(get(server.url("/events"), 0ms), handlers));
    EXPECT_TRUE(head.stopped);
    // After the refusal the handler must not be called again.
    EXPECT_EQ(pieces, 1);
}

// One row of the body-size table. `answer` is a function, so that a large body is built only when
// its test runs; `refused` says whether the client must give up with HttpClientError.
struct BoundCase {
    const char *name;
    std::function<FakeResponse()> answer;
    bool refused;
};

// 65536 bytes. The message check in SendGivesUpPastTheBound spells this number out, so the two
// must change together.
constexpr qint64 kTestBound = 64 * 1024;

// Chunks without end, so that only the bound can stop them.
FakeResponse endlessBody() {
    FakeResponse response = FakeResponse::text(200, "");
    // The loop runs from 0 to 262144 inclusive in steps of 16384, which gives 17 chunks or 272
    // KiB, more than four times the bound.
    for (qint64 sent = 0; sent <= 4 * kTestBound; sent += 16 * 1024)
        response.chunks.append(FakeChunk{QByteArray(16 * 1024, 'x'), 0});
    response.keepStreamOpen = true;
    return response;
}

// The bound is inclusive: 65536 bytes pass and 65537 are refused. The last row shows that an error
// status gives no exemption from it.
const BoundCase kBoundCases[] = {
    {"AtTheBound", [] { return FakeResponse::text(200, QByteArray(kTestBound, 'x')); }, false},
    {"ALengthPastTheBound", [] { return FakeResponse::text(200, QByteArray(kTestBound + 1, 'x')); }, true},
    {"AnEndlessBodyWithoutALength", endlessBody, true},
    {"AFailureAnswerPastTheBound", [] { return FakeResponse::text(500, QByteArray(kTestBound + 1, 'x')); },
     true},
};

// Registers the row's answer before each test and counts turns of the event loop, so that both
// tests can check the size rule and that the loop kept running meanwhile.
class HttpClientBoundTest : public HttpClientTest, public ::testing::WithParamInterface<BoundCase> {
protected:
    HttpRequest bounded() {
        // Without a time bound, a refusal can only come from the size bound set below.
        HttpRequest request = get(server.url("/x"), 0ms);
        request.maxBodyBytes = kTestBound;
        return request;
    }
    // Turns of the event loop while a request runs: an answer read in one go would stall them.
    int beats = 0;
    // With an interval of 0 it fires whenever the event loop comes round, so a loop that is
    // blocked shows as missing beats.
    QTimer heartbeat;
    void SetUp() override {
        server.on("GET", "/x", GetParam().answer());
        QObject::connect(&heartbeat, &QTimer::timeout, [this] { ++beats; });
        heartbeat.start(0);
    }
};

TEST_P(HttpClientBoundTest, SendGivesUpPastTheBound) {
    try {
        const HttpResponse response = runTask(client.send(bounded()));
        // Reached only when the body was accepted; a row that should be refused fails here and
        // reports how much got through.
        EXPECT_FALSE(GetParam().refused) << "answered with " << response.body.size() << " bytes";
        EXPECT_EQ(response.body.size(), kTestBound);
    } catch (const HttpClientError &error) {
        EXPECT_TRUE(GetParam().refused) << error.what();
        EXPECT_NE(std::string(error.what()).find("larger than 65536 bytes"), std::string::npos)
            << error.what();
    }
    EXPECT_GT(beats, 0);
}

// Pieces within the bound may already have been handed over before the client gives up, so the
// test limits the total received instead of expecting none.
TEST_P(HttpClientBoundTest, StreamGivesUpPastTheBound) {
    qint64 received = 0;
    HttpStreamHandlers handlers;
    handlers.onData = [&](const QByteArray &piece) {
        received += piece.size();
        return true;
    };
    try {
        runTask(client.stream(bounded(), handlers));
        EXPECT_FALSE(GetParam().refused);
    } catch (const HttpClientError &error) {
        EXPECT_TRUE(GetParam().refused) << error.what();
    }
    // Holds for refused rows too: the piece that would cross the bound must not reach the handler
    // whole.
    EXPECT_LE(received, kTestBound);
    EXPECT_GT(beats, 0);
}

INSTANTIATE_TEST_SUITE_P(Bounds, HttpClientBoundTest, ::testing::ValuesIn(kBoundCases),
                         [](const auto &info) { return std::string(info.param.name); });

// From an https address only https targets are allowed; the port may change, and host names
// compare without regard to case. From an http address, http is allowed only to the same host and
// port, while https on the same host is fine. AnyHttpsHost widens the choice of https hosts and
// nothing else: it opens neither plain http elsewhere nor other schemes.
TEST(HttpRedirectRule, FollowsOnlyTheHopsItsScopeAllows) {
    const QUrl backend("https://api.example.org/api/v1/x");
    const QUrl plain("http://api.example.org/x");
    const struct {
        const char *to;
        QUrl origin;
        RedirectScope scope;
        bool allowed;
    } cases[] = {
        {"https://api.example.org/other", backend, RedirectScope::SameHost, true},
        {"https://API.example.org:8443/other", backend, RedirectScope::SameHost, true},
        {"http://api.example.org/other", backend, RedirectScope::SameHost, false},
        {"http://api.example.org/other", backend, RedirectScope::AnyHttpsHost, false},
        {"https://cdn.example.net/a.mp3", backend, RedirectScope::SameHost, false},
        {"https://cdn.example.net/a.mp3", backend, RedirectScope::AnyHttpsHost, true},
        {"http://169.254.169.254/latest/meta-data/", plain, RedirectScope::SameHost, false},
        {"http://169.254.169.254/latest/meta-data/", plain, RedirectScope::AnyHttpsHost, false},
        {"http://api.example.org/y", plain, RedirectScope::SameHost, true},
        {"http://api.example.org:8080/y", plain, RedirectScope::SameHost, false},
        {"https://api.example.org/y", plain, RedirectScope::SameHost, true},
        {"ftp://api.example.org/y", plain, RedirectScope::AnyHttpsHost, false},
        {"file:///etc/passwd", plain, RedirectScope::AnyHttpsHost, false},
    };
    // The origin is passed twice because these are first hops, where the address first asked and
    // the one now redirecting are the same. The check after the loop gives two different ones.
    for (const auto &c : cases)
        EXPECT_EQ(isRedirectAllowed(c.origin, c.origin, QUrl(c.to), c.scope), c.allowed)
            << c.origin.toString().toStdString() << " -> " << c.to;
    // Once a hop went to https, none goes back, not even to the host first asked.
    EXPECT_FALSE(isRedirectAllowed(plain, QUrl("https://api.example.org/y"), QUrl("http://api.example.org/z"),
                                   RedirectScope::SameHost));
}

FakeResponse redirectTo(const QUrl &target) {
    return FakeResponse::text(302, "moved").withHeader("Location", target.toEncoded());
}

TEST_F(HttpClientTest, FollowsARedirectOnlyWhereItsScopeAllows) {
    // A second server has its own port, which makes it another target even on the same host. Its
    // answer must never be fetched.
    FakeHttpServer elsewhere;
    elsewhere.on("GET", "/meta-data", FakeResponse::text(200, "secret"));
    server.on("GET", "/final", FakeResponse::text(200, "here"));
    QUrl otherName = server.url("/final");
    // Same server and port under another name: the rule compares names, not what they resolve to.
    otherName.setHost("localhost");
    const struct {
        const char *name;
        QUrl target;
        RedirectScope scope;
        bool followed;
    } cases[] = {
        {"the same host", server.url("/final"), RedirectScope::SameHost, true},
        {"another port", elsewhere.url("/meta-data"), RedirectScope::SameHost, false},
        {"another port, plain http", elsewhere.url("/meta-data"), RedirectScope::AnyHttpsHost, false},
        {"another host name", otherName, RedirectScope::SameHost, false},
    };
    for (const auto &c : cases) {
        server.enqueue("GET", "/x", redirectTo(c.target));
        HttpRequest request = get(server.url("/x"));
        request.redirects = c.scope;
        try {
            // Only /final answers "here", so this shows that the hop was really made and that the
            // 302's own body was not returned.
            EXPECT_EQ(runTask(client.send(request)).body, "here") << c.name;
            EXPECT_TRUE(c.followed) << c.name;
        } catch (const HttpClientError &error) {
            EXPECT_FALSE(c.followed) << c.name << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find("is not followed"), std::string::npos) << error.what();
        }
    }
    // Refusing a redirect has to happen before the request goes out; failing only after asking the
    // other server would be too late.
    EXPECT_EQ(elsewhere.requests().size(), 0);
}

TEST_F(HttpClientTest, GivesUpAfterAFewHops) {
    server.on("GET", "/loop", redirectTo(server.url("/loop")));
    EXPECT_THROW(runTask(client.send(get(server.url("/loop")))), HttpClientError);
    // The first request plus kMaxRedirects followed hops reach the server; the redirect in the
    // last of those answers is the one that fails.
    EXPECT_EQ(server.count("/loop"), HttpRequest::kMaxRedirects + 1);
}

// Qt's complaint when a reply is failed twice.
struct QtWarnings {
    // Qt takes a plain function pointer as message handler, so the lambda cannot capture and finds
    // its list through this static. Only one QtWarnings may therefore exist at a time.
    static inline QStringList *lines = nullptr;
    QStringList captured;
    QtMessageHandler previous;
    QtWarnings() {
        // Set before the handler is installed, which uses it without a check; the destructor goes
        // the other way round for the same reason. While installed, the handler keeps messages of
        // every type and passes none on.
        lines = &captured;
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { lines->append(text); });
    }
    ~QtWarnings() {
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
    QStringList failedTwice() const { return captured.filter("must only be called once"); }
};

TEST_F(HttpClientTest, NoReplyIsFailedTwice) {
    // Declared first, so it is destroyed last and still listens while the second server and the
    // handlers go away.
    QtWarnings warnings;
    server.on("GET", "/error", FakeResponse::json(500, R"({"error":"boom"})"));
    server.on("GET", "/moved", redirectTo(server.url("/error")));
    FakeHttpServer elsewhere;
    server.on("GET", "/away", redirectTo(elsewhere.url("/x")));
    server.on("GET", "/loop", redirectTo(server.url("/loop")));
    // Makes the client end a reply that Qt reports as failed by itself: the head of the 500 is
    // refused while Qt's own error for it is on the way.
    HttpStreamHandlers refuseHead;
    refuseHead.onHead = [](const HttpResponse &head) { return head.statusCode < 400; };
    // Qt's word of a failed answer races with the client's own end of it: a few rounds show it.
    for (int round = 0; round < 10; ++round) {
        // Four ways for an exchange to end early or badly: an error status, a redirect leading to
        // one, a redirect that is not followed, and a loop that runs out of hops. Whether a call
        // throws does not matter here, only what Qt prints.
        for (const char *path : {"/error", "/moved", "/away", "/loop"}) {
            try {
                runTask(client.send(get(server.url(path))));
            } catch (const HttpClientError &) {
            }
            try {
                runTask(client.stream(get(server.url(path)), refuseHead));
            } catch (const HttpClientError &) {
            }
        }
    }
    // Whatever Qt still had to say of those replies is said before this one is answered.
    server.on("GET", "/ok", FakeResponse::text(200, "ok"));
    EXPECT_EQ(runTask(client.send(get(server.url("/ok")))).body, "ok");
    EXPECT_TRUE(warnings.failedTwice().isEmpty()) << warnings.failedTwice().join('\n').toStdString();
}

TEST_F(HttpClientTest, TheInstanceCanBeReplaced) {
    HttpClient &original = HttpClient::instance();
    EXPECT_EQ(&HttpClient::instance(), &original);
    // setInstance() hands back the client it replaces. It must be put back before the test ends,
    // because `client` dies with the fixture and the default would then point to a destroyed
    // object.
    HttpClient *previous = HttpClient::setInstance(&client);
    EXPECT_EQ(&HttpClient::instance(), &client);
    HttpClient::setInstance(previous);
    EXPECT_EQ(&HttpClient::instance(), &original);
}

constexpr char kLifetimeChild[] = "VORLAN_HTTP_CLIENT_LIFETIME_CHILD";
// The child prints one of these two lines and the parent looks for the first. The other then shows
// in the parent's failure text what happened instead.
constexpr char kStanding[] = "default client released: application standing";
constexpr char kGone[] = "default client released: application gone";

// Released among the application's children, after the application itself has gone, the default
// client leaves Qt's network thread no chance to finish dropping a request, and its objects leak.
TEST(HttpClientLifetime, TheDefaultClientGoesWhileTheApplicationStillStands) {
    // The child is this same program with the variable set; the guard keeps it from starting
    // children of its own.
    if (!qEnvironmentVariableIsEmpty(kLifetimeChild))
        GTEST_SKIP() << "runs in the parent only";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kLifetimeChild, "1");
    child.setProcessEnvironment(env);
    // Both output channels end up in one text, so a failure shows everything the child wrote.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HttpClientLifetimeChild.*"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(60000);
    // A child that hangs is killed first, so that its output can still be read and shown by the
    // assertions below.
    if (!finished)
        child.kill();
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    ASSERT_TRUE(finished) << output;
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // An exit code of 0 is not enough: a run whose test was skipped ends with 0 as well.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_NE(output.find(kStanding), std::string::npos) << output;
}

TEST(HttpClientLifetimeChild, LeavesAfterARequestThatTimedOut) {
    if (qEnvironmentVariableIsEmpty(kLifetimeChild))
        GTEST_SKIP() << "runs in the child that the test above starts";
    // Runs when the default client is destroyed, long after this test has returned, so the lambda
    // captures nothing. QCoreApplication::instance() is null once the application is gone, which
    // selects the line to print.
    QObject::connect(&HttpClient::instance(), &QObject::destroyed, [] {
        std::fprintf(stdout, "%s\n", QCoreApplication::instance() ? kStanding : kGone);
        // The process is about to end; flushing here gets the line to the parent whatever follows.
        std::fflush(stdout);
    });
    FakeHttpServer server;
    server.on("GET", "/x", FakeResponse::hang());
    // The point is to have a request dropped by its time-out before the client is released.
    EXPECT_THROW(runTask(HttpClient::instance().send(get(server.url("/x"), 200ms))), TimeoutError);
}

// A test's end: what is under way ends, also what its failure asks for next, and later work goes ahead.
TEST(HttpClientEnd, EndingWhatIsUnderWayLetsLaterExchangesGo) {
    FakeHttpServer server;
    server.on("GET", "/hang", FakeResponse::hang());
    server.on("GET", "/ok", FakeResponse::json(200, "{}"));
    HttpClient client;
    // Parameters, not captures: the frame outlives the lambda.
    auto askingTwice = [](HttpClient &c, QUrl hang) -> QCoro::Task<bool> {
        try {
            co_await c.send(get(hang, 60s));
        } catch (const HttpClientError &) {
        }
        try {
            // Asked straight from the handling of the first failure, that is, while endUnderWay()
            // is still at work. The coroutine gives true only if this second request also ends
            // with HttpClientError.
            co_await c.send(get(hang, 60s));
        } catch (const HttpClientError &) {
            co_return true;
        }
        co_return false;
    }(client, server.url("/hang"));
    // The first request must have reached the server, otherwise there would be nothing under way
    // to end.
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/hang") == 1; }));
    HttpClient::endUnderWay(60s);
    EXPECT_EQ(HttpClient::underWay(), 0);
    // Checked before runTask(), which would otherwise wait for the task and hide that
    // endUnderWay() had left it unfinished.
    ASSERT_TRUE(askingTwice.isReady());
    EXPECT_TRUE(runTask(std::move(askingTwice)));
    // Still one: the second request was ended without ever reaching the server.
    EXPECT_EQ(server.count("/hang"), 1);
    // Unlike after endAll(), the same client accepts new work.
    EXPECT_EQ(runTask(client.send(get(server.url("/ok")))).statusCode, 200);
}

constexpr char kEndChild[] = "VORLAN_HTTP_CLIENT_END_CHILD";

// Ending every exchange cannot be taken back, so it runs in a process of its own.
TEST(HttpClientEnd, EveryExchangeEndsAsTheProcessEnds) {
    // Keeps the child from starting another child when it runs this program again.
    if (!qEnvironmentVariableIsEmpty(kEndChild))
        GTEST_SKIP() << "runs in the parent only";
    EXPECT_TRUE(test::childSuitePassed(
        test::runChildSuite(kEndChild, QStringLiteral("HttpClientEndChild.*"), false, "offscreen"), 1));
}

TEST(HttpClientEndChild, EndsWhatIsUnderWayAndRefusesWhatComesAfter) {
    if (qEnvironmentVariableIsEmpty(kEndChild))
        GTEST_SKIP() << "runs in the child that the test above starts";
    FakeHttpServer server;
    server.on("GET", "/x", FakeResponse::hang());
    HttpClient client;
    // With 60 s to go, neither exchange can end through its own time-out during the test.
    auto sending = client.send(get(server.url("/x"), 60s));
    auto streaming = client.stream(get(server.url("/x"), 60s), HttpStreamHandlers{});
    // Both requests must be at the server before the end is called, so that the count of two below
    // is reliable.
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/x") == 2; }));
    ASSERT_EQ(HttpClient::underWay(), 2);
    HttpClient::endAll(60s);
    EXPECT_EQ(HttpClient::underWay(), 0);
    // No event loop has run since endAll(), so both tasks must have been finished by the call
    // itself; the runTask() calls below only collect their failures.
    EXPECT_TRUE(sending.isReady());
    EXPECT_TRUE(streaming.isReady());
    EXPECT_THROW(runTask(std::move(sending)), HttpClientError);
    EXPECT_THROW(runTask(std::move(streaming)), HttpClientError);
    EXPECT_THROW(runTask(client.send(get(server.url("/x")))), HttpClientError);
    // Still two: the request made after the end failed without being sent.
    EXPECT_EQ(server.count("/x"), 2);
}

} // namespace
} // namespace vorlan
