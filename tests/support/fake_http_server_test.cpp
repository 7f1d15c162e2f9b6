/*
 * Exercises the fake HTTP server with a real QNetworkAccessManager over loopback, then the
 * coroutine runner that these tests rely on. Client and server live in the test's own thread, so
 * neither makes progress unless its event loop turns; that is why requests are awaited through
 * runTask or waitUntil. Most checks script a route, send a request with fetch and compare the
 * Answer it returns, while the streaming test drives a reply by hand because its response stays
 * open.
 */
#include "fake_http_server.h"
#include "task_runner.h"
#include "test_gate.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

namespace vorlan::test {
namespace {

struct Answer {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

QCoro::Task<Answer> fetch(QNetworkAccessManager &nam, QNetworkRequest request, QByteArray method = "GET",
                          QByteArray body = {}) {
    // Bounds each fetch at three seconds, so a server that never answers ends in an error instead
    // of blocking the test.
    request.setTransferTimeout(3000);
    // The body travels only with methods other than GET; one passed along with GET is ignored.
    QNetworkReply *reply = method == "GET" ? nam.get(request) : nam.sendCustomRequest(request, method, body);
    co_await reply;
    // Everything is copied out while the reply still exists. Without a status line the attribute
    // is an invalid QVariant, so status becomes 0.
    Answer answer{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    // The coroutine may be resumed from one of the reply's own signals, so deletion has to wait
    // until control is back in the event loop.
    reply->deleteLater();
    co_return answer;
}

class FakeHttpServerTest : public ::testing::Test {
protected:
    // Each test gets a new fixture, so routes and recorded requests never carry over. The manager
    // is declared last and therefore destroyed first, taking its leftover replies with it before
    // the server goes.
    FakeHttpServer server;
    QNetworkAccessManager nam;
};

TEST_F(FakeHttpServerTest, ListensOnLoopbackWithAnEphemeralPort) {
    EXPECT_GT(server.port(), 0);
    EXPECT_EQ(server.baseUrl().host(), "127.0.0.1");
}

TEST_F(FakeHttpServerTest, AnswersScriptedStatusHeadersAndBody) {
    server.on("GET", "/api/v1/reciters",
              FakeResponse::json(200, R"({"reciters":[]})").withHeader("X-Trace", "abc"));
    // The escaped space checks decoding: `%20` is sent and "x y" is expected, while the path is
    // matched without the query.
    QNetworkRequest request(server.url("/api/v1/reciters?limit=20&after=x%20y"));
    request.setRawHeader("Accept", "application/json");
    const Answer answer = runTask(fetch(nam, request));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"reciters":[]})");
    EXPECT_EQ(answer.contentType, "application/json");
    ASSERT_EQ(server.requests().size(), 1);
    const FakeRequest &seen = server.requests().first();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "/api/v1/reciters");
    EXPECT_EQ(seen.query.queryItemValue("after", QUrl::FullyDecoded), "x y");
    EXPECT_EQ(seen.header("accept"), "application/json");
}

TEST_F(FakeHttpServerTest, QueuedAnswersComeFirstThenTheFixedOne) {
    // Registered before the queued answers on purpose: the queue must win by precedence, not by
    // order of registration.
    server.on("GET", "/x", FakeResponse::text(200, "fixed"));
    server.enqueue("GET", "/x", FakeResponse::text(503, "first"));
    server.enqueue("GET", "/x", FakeResponse::text(500, "second"));
    EXPECT_EQ(runTask(fetch(nam, QNetworkRequest(server.url("/x")))).status, 503);
    EXPECT_EQ(runTask(fetch(nam, QNetworkRequest(server.url("/x")))).status, 500);
    EXPECT_EQ(runTask(fetch(nam, QNetworkRequest(server.url("/x")))).body, "fixed");
    EXPECT_EQ(runTask(fetch(nam, QNetworkRequest(server.url("/other")))).status, 404);
    EXPECT_EQ(server.count("/x"), 3);
}

TEST_F(FakeHttpServerTest, RecordsPostBodiesAndUsesTheFallback) {
    // Echoing the body with a distinct status proves both that the fallback ran and that the body
    // arrived whole.
    server.setFallback([](const FakeRequest &r) { return FakeResponse::json(201, r.body); });
    QNetworkRequest request(server.url("/api/v1/app/prayer-push/unregister"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const Answer answer = runTask(fetch(nam, request, "POST", R"({"installId":"abc"})"));
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, R"({"installId":"abc"})");
    EXPECT_EQ(server.requests().first().body, R"({"installId":"abc"})");
}

TEST_F(FakeHttpServerTest, DelaysTheAnswer) {
    server.on("GET", "/slow", FakeResponse::text(200, "late").withDelay(300));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runTask(fetch(nam, QNetworkRequest(server.url("/slow")))).body, "late");
    // The bound is 20 ms below the scripted 300 ms, so a timer that fires slightly early does not
    // fail the test.
    EXPECT_GE(clock.elapsed(), 280);
}

TEST_F(FakeHttpServerTest, FaultsLookLikeTheirRealCounterparts) {
    server.on("GET", "/hang", FakeResponse::hang());
    server.on("GET", "/drop", FakeResponse::closeBeforeReply());
    // The client is promised 1000 bytes and receives 10, so it can tell that the body was cut
    // short.
    FakeResponse partial = FakeResponse::text(200, QByteArray(1000, 'a'));
    partial.fault = FakeResponse::Fault::CloseMidBody;
    partial.bytesBeforeClose = 10;
    server.on("GET", "/partial", partial);

    QNetworkRequest hang(server.url("/hang"));
    EXPECT_EQ(runTask(fetch(nam, hang)).error, QNetworkReply::OperationCanceledError); // transfer time-out
    EXPECT_EQ(runTask(fetch(nam, QNetworkRequest(server.url("/drop")))).error,
              QNetworkReply::RemoteHostClosedError);
    // Only the presence of an error is required here, not a particular code.
    EXPECT_NE(runTask(fetch(nam, QNetworkRequest(server.url("/partial")))).error, QNetworkReply::NoError);
}

TEST_F(FakeHttpServerTest, StreamsChunksAndKeepsAStreamOpen) {
    FakeResponse stream = FakeResponse::text(200, "", "text/event-stream");
    stream.chunks = {{"data: one\n\n", 0}, {"data: two\n\n", 50}};
    stream.keepStreamOpen = true;
    server.on("GET", "/stream", stream);

    // fetch would wait for the reply to finish, which an open stream does not do, so this reply is
    // read as data arrives.
    QNetworkReply *reply = nam.get(QNetworkRequest(server.url("/stream")));
    QByteArray received;
    QObject::connect(reply, &QIODevice::readyRead, [&] { received += reply->readAll(); });
    ASSERT_TRUE(waitUntil([&] { return received.contains("two"); }));
    // Retried until exactly one stream is reported. The condition stops being called once it
    // holds, so the chunk is pushed to that stream once.
    ASSERT_TRUE(waitUntil([&] { return server.writeToStreams("data: three\n\n") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return received.contains("three"); }));
    EXPECT_FALSE(reply->isFinished());
    server.finishStreams();
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    // The exact comparison also catches chunks that are repeated, lost or out of order.
    EXPECT_EQ(received, "data: one\n\ndata: two\n\ndata: three\n\n");
    reply->deleteLater();
}

TEST_F(FakeHttpServerTest, AClosedServerRefusesConnections) {
    // Built while the server is still listening, since the URL needs its port.
    const QUrl url = server.url("/x");
    server.close();
    EXPECT_EQ(runTask(fetch(nam, QNetworkRequest(url))).error, QNetworkReply::ConnectionRefusedError);
}

TEST(TaskRunner, ReturnsValuesAndRethrows) {
    auto value = []() -> QCoro::Task<int> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        co_return 42;
    };
    EXPECT_EQ(runTask(value()), 42);
    auto failing = []() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw std::logic_error("boom");
    };
    EXPECT_THROW(runTask(failing()), std::logic_error);
    // This coroutine never suspends, so its task is already complete when runTask receives it.
    auto immediate = []() -> QCoro::Task<QString> { co_return QStringLiteral("now"); };
    EXPECT_EQ(runTask(immediate()), "now");
}

TEST(TaskRunner, GivesUpAtItsBound) {
    TestGate gate;
    bool ended = false;
    // The pointers are parameters rather than captures because parameters are copied into the
    // coroutine frame, while captures stay in the lambda object.
    auto endless = [](TestGate *g, bool *done) -> QCoro::Task<void> {
        co_await g->wait();
        *done = true;
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(runTask(endless(&gate, &ended), std::chrono::milliseconds(100)), TaskTimedOut);
    EXPECT_LT(clock.elapsed(), 5000);
    // The work goes on detached; once it may end, it ends without the runner's loop, which is gone.
    EXPECT_FALSE(ended);
    gate.open();
    // Waiting also keeps gate and ended alive until the detached coroutine has finished using
    // them.
    EXPECT_TRUE(waitUntil([&] { return ended; }));
}

} // namespace
} // namespace vorlan::test
