#include "app/core/errors.h"
#include "app/core/http_client.h"

#include "fake_http_server.h"
#include "task_runner.h"

#include <QProcess>
#include <QTcpServer>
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

HttpRequest get(const QUrl &url, std::chrono::milliseconds timeout = 3s) {
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    return request;
}

// Only the idle bound, no bound on the whole exchange.
HttpRequest getWithIdleBound(const QUrl &url, std::chrono::milliseconds idle) {
    HttpRequest request = get(url, 0ms);
    request.idleTimeout = idle;
    return request;
}

QUrl closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
}

class HttpClientTest : public ::testing::Test {
protected:
    FakeHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GivesStatusHeadersAndBodyOfEveryAnswer) {
    // Qt flags 4xx and 5xx as reply errors; here they are answers like any other.
    for (const int status : {200, 201, 400, 401, 403, 404, 405, 409, 410, 418, 429, 500, 501, 502, 503}) {
        server.reset();
        server.on("GET", "/x", FakeResponse::json(status, R"({"n":1})").withHeader("X-Trace", "t1"));
        const HttpResponse response = runTask(client.send(get(server.url("/x"))));
        EXPECT_EQ(response.statusCode, status);
        EXPECT_EQ(response.body, R"({"n":1})") << status;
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
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(server.requests()[0].body, R"({"a":1})");
}

enum class Expected { Socket, Client, Timeout };

struct FailureCase {
    const char *name;
    std::function<HttpRequest(FakeHttpServer &)> prepare;
    Expected expected;
};

class HttpClientFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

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

FakeResponse slowChunkedBody() {
    // Bytes keep coming, so an inactivity time-out would never fire.
    FakeResponse response = FakeResponse::text(200, "start");
    for (int i = 0; i < 15; ++i)
        response.chunks.append(FakeChunk{"more", 100});
    return response;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HttpClientFailureTest,
    ::testing::Values(FailureCase{"Refused", [](FakeHttpServer &) { return get(closedPortUrl()); },
                                  Expected::Socket},
                      FailureCase{"ClosedBeforeReply",
                                  [](FakeHttpServer &s) {
                                      s.on("GET", "/x", FakeResponse::closeBeforeReply());
                                      return get(s.url("/x"));
                                  },
                                  Expected::Socket},
                      FailureCase{"ClosedMidBodyAfterTheStatus",
                                  [](FakeHttpServer &s) {
                                      FakeResponse r =
                                          FakeResponse::json(200, R"({"long":"body that never arrives"})");
                                      r.fault = FakeResponse::Fault::CloseMidBody;
                                      r.bytesBeforeClose = 5;
                                      s.on("GET", "/x", r);
                                      return get(s.url("/x"));
                                  },
                                  Expected::Socket},
                      FailureCase{"UnsupportedScheme",
                                  [](FakeHttpServer &s) {
                                      QUrl url = s.url("/x");
                                      url.setScheme("gopher");
                                      return get(url);
                                  },
                                  Expected::Client},
                      FailureCase{"NoAnswerWithinTheBound",
                                  [](FakeHttpServer &s) {
                                      s.on("GET", "/x", FakeResponse::hang());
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
                                      r.chunks = {FakeChunk{"soon", 50}, FakeChunk{"late", 3000}};
                                      s.on("GET", "/x", r);
                                      return getWithIdleBound(s.url("/x"), 300ms);
                                  },
                                  Expected::Timeout}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, TheIdleBoundRestartsWithEveryPiece) {
    // Well past the idle bound in all, but never silent for that long.
    server.on("GET", "/x", slowChunkedBody());
    const HttpResponse response = runTask(client.send(getWithIdleBound(server.url("/x"), 400ms)));
    EXPECT_EQ(response.body, "start" + QByteArray("more").repeated(15));
}

TEST_F(HttpClientTest, TheIdleBoundEndsASilentStream) {
    FakeResponse response = FakeResponse::text(200, "");
    response.chunks = {FakeChunk{"first", 0}};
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
    EXPECT_EQ(received, "first");
}

TEST_F(HttpClientTest, ACancelledRequestIsAClientFailure) {
    server.on("GET", "/x", FakeResponse::hang());
    HttpRequest request = get(server.url("/x"));
    request.cancel = std::make_shared<HttpCancelToken>();
    auto running = client.send(request);
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/x") == 1; }));
    request.cancel->cancel();
    EXPECT_THROW(runTask(std::move(running)), HttpClientError);
}

TEST_F(HttpClientTest, DecodesBodiesAsUtf8UnlessAnotherCharsetIsNamed) {
    const QString arabic = QStringLiteral("سورة الفاتحة");
    server.on("GET", "/plain", FakeResponse::json(200, arabic.toUtf8()));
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
        EXPECT_TRUE(pieces.isEmpty());
        headStatus = head.statusCode;
        return true;
    };
    handlers.onData = [&](const QByteArray &piece) {
        pieces.append(piece);
        return true;
    };
    auto running = client.stream(get(server.url("/events"), 0ms), handlers);
    ASSERT_TRUE(test::waitUntil([&] { return pieces.join() == "first"; }));
    EXPECT_EQ(headStatus, 200);
    server.writeToStreams("second");
    ASSERT_TRUE(test::waitUntil([&] { return pieces.join() == "firstsecond"; }));
    server.finishStreams();
    const HttpResponse head = runTask(std::move(running));
    EXPECT_EQ(head.statusCode, 200);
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
        return false;
    };
    const HttpResponse head = runTask(client.stream(get(server.url("/events"), 0ms), handlers));
    EXPECT_TRUE(head.stopped);
    EXPECT_EQ(pieces, 1);
}

TEST_F(HttpClientTest, TheInstanceCanBeReplaced) {
    HttpClient &original = HttpClient::instance();
    EXPECT_EQ(&HttpClient::instance(), &original);
    HttpClient *previous = HttpClient::setInstance(&client);
    EXPECT_EQ(&HttpClient::instance(), &client);
    HttpClient::setInstance(previous);
    EXPECT_EQ(&HttpClient::instance(), &original);
}

constexpr char kLifetimeChild[] = "VORLAN_HTTP_CLIENT_LIFETIME_CHILD";
constexpr char kStanding[] = "default client released: application standing";
constexpr char kGone[] = "default client released: application gone";

// Released among the application's children, after the application itself has gone, the default
// client leaves Qt's network thread no chance to finish dropping a request, and its objects leak.
TEST(HttpClientLifetime, TheDefaultClientGoesWhileTheApplicationStillStands) {
    if (!qEnvironmentVariableIsEmpty(kLifetimeChild))
        GTEST_SKIP() << "runs in the parent only";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kLifetimeChild, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HttpClientLifetimeChild.*"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(60000);
    if (!finished)
        child.kill();
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    ASSERT_TRUE(finished) << output;
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_NE(output.find(kStanding), std::string::npos) << output;
}

TEST(HttpClientLifetimeChild, LeavesAfterARequestThatTimedOut) {
    if (qEnvironmentVariableIsEmpty(kLifetimeChild))
        GTEST_SKIP() << "runs in the child that the test above starts";
    QObject::connect(&HttpClient::instance(), &QObject::destroyed, [] {
        std::fprintf(stdout, "%s\n", QCoreApplication::instance() ? kStanding : kGone);
        std::fflush(stdout);
    });
    FakeHttpServer server;
    server.on("GET", "/x", FakeResponse::hang());
    EXPECT_THROW(runTask(HttpClient::instance().send(get(server.url("/x"), 200ms))), TimeoutError);
}

} // namespace
} // namespace vorlan
