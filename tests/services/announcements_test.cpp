/*
 * Drives the notification service against a fake HTTP server, a hand-moved clock and fake platform
 * plugins, then checks what was shown, stored, logged and requested. The fixture rebuilds the
 * service singleton around each test. A poll fetches announcements as JSON, shows them through the
 * fake facility and records ids in the fake preference store. The stream tests add a second
 * trigger: a data line read from an open event stream starts another poll. Polls and streams still
 * running have to end before the server goes, so teardown waits for them. The picture-extension
 * and line-reader tests need no fixture.
 */
#include "api_test_settings.h"
#include "app/core/errors.h"
#include "app/core/log.h"
#include "app/services/app_notification_service.h"
#include "app/services/notification_rules.h"
#include "fake_http_server.h"
#include "fake_local_notifications.h"
#include "fake_preference_store.h"
#include "manual_clock.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;
using test::FakeResponse;
using test::runTask;

// The id is used twice, so "n-7" gives the message "m n-7". Values are pasted in without JSON
// escaping, so callers must pass text free of quotes and backslashes. Leaving out the image gives
// a blank imageUrl.
QByteArray announcement(const char *id, const char *title, const char *image = "") {
    return QByteArray(R"({"id":")") + id + R"(","title":")" + title + R"(","message":"m )" + id +
           R"(","imageUrl":")" + image + R"(","actionUrl":"/library"})";
}

// An empty list still gives a valid answer, {"notifications":[]}, which is how a test says that
// nothing is pending.
FakeResponse pending(const QList<QByteArray> &items) {
    return FakeResponse::json(200, "{\"notifications\":[" + items.join(',') + "]}");
}

class AnnouncementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service is a singleton, so what an earlier test left in it has to go first; the
        // setters below then act on the new instance.
        AppNotificationService::resetInstanceForTests();
        service().setClock(clock);
        service().setTemporaryDirectory(pictures.path());
        // The schedule source yields no prayer items, so the announcements are what a test finds
        // among the shown notifications.
        service().setScheduleSource(
            []() -> QCoro::Task<QList<PrayerNotificationScheduleItem>> { co_return {}; });
        // The sink captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        setLogSinkForTests([this](const QString &line) { logs << line; });
        server.on("GET", "/api/v1/app/notifications/pending", pending({}));
        server.on("GET", "/api/v1/app/notifications/latest", FakeResponse::json(200, "{}"));
        // The default stream has an empty body and carries no data line, so it starts no extra
        // poll in tests that count them.
        server.on("GET", "/api/v1/app/notifications/stream",
                  FakeResponse::text(200, "", "text/event-stream"));
    }
    void TearDown() override {
        setLogSinkForTests({});
        service().dispose();
        // A poll the timer started may still be asking; it must not outlive the test's server.
        EXPECT_TRUE(test::waitUntil([&] { return !service().isPolling(); }));
        clock.runOut();
        // The stream that dispose cancelled ends, and lets its request go, on the loop's next turn.
        QCoreApplication::processEvents();
        // Processing events does not by itself guarantee that objects given to deleteLater() are
        // deleted at this loop level, so their deletion is forced here, before the service is
        // reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppNotificationService::resetInstanceForTests();
    }
    AppNotificationService &service() { return AppNotificationService::instance(); }
    // Titles come in the order of showing, so comparing the list checks order and repeats as well
    // as content.
    QStringList shownTitles() const {
        QStringList titles;
        for (const auto &shown : facility->shown)
            titles << shown.title;
        return titles;
    }

    test::ManualClock clock;
    // The server is declared before the client because the client takes its base address from it.
    // Members are destroyed in reverse order, so the server also outlives the client.
    test::FakeHttpServer server;
    ApiService api{test::base(server), nullptr, test::fastSettings()};
    QTemporaryDir pictures;
    test::ScopedPlugin<platform::LocalNotifications, test::FakeLocalNotifications> facility;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    QStringList logs;
};

// With an empty pending list a poll falls back to the latest announcement. In the second case
// "Two" fails, the poll still goes on to "Three", and the stored id is "c", the last one that was
// shown.
TEST_F(AnnouncementsTest, APollShowsPendingElseTheLatestAndStoresTheLastShownId) {
    const struct {
        const char *name;
        QList<QByteArray> pendingItems;
        QByteArray latest;
        QStringList shown;
        std::optional<QString> storedId;
    } cases[] = {
        {"latest only", {}, "{\"notification\":" + announcement("n-1", "Eid") + "}", {"Eid"}, "n-1"},
        {"second of three fails",
         {announcement("a", "One"), announcement("b", "Two"), announcement("c", "Three")},
         "{}",
         {"One", "Three"},
         "c"},
        {"nothing new", {}, "{}", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        AppNotificationService::resetInstanceForTests();
        service().setClock(clock);
        // An id kept from the case before would count as seen and be sent as `after`, so the store
        // is emptied for each case.
        prefs->values.clear();
        facility->shown.clear();
        facility->showFails = [](const platform::NotificationRequest &r) { return r.title == "Two"; };
        server.reset();
        server.on("GET", "/api/v1/app/notifications/pending", pending(c.pendingItems));
        server.on("GET", "/api/v1/app/notifications/latest", FakeResponse::json(200, c.latest));
        runTask(service().pollNow(&api));
        EXPECT_EQ(shownTitles(), c.shown) << c.name;
        EXPECT_EQ(service().lastSeenNotificationId(), c.storedId) << c.name;
        if (c.storedId) {
            // The id is checked in the store as well as in the service, because the stored value
            // is what a restarted service has to go by.
            EXPECT_EQ(prefs->values.value("vorlan_last_seen_notification_id"),
                      platform::PreferenceStore::Value(*c.storedId))
                << c.name;
        }
    }
    // The log gathers over all cases and "b" occurs in one of them, so one line is expected: a
    // poll logs a failed show and carries on instead of throwing.
    EXPECT_EQ(logs.filter("[notif] show failed for b: ").size(), 1);
    // The next poll asks only for what came after.
    server.reset();
    server.on("GET", "/api/v1/app/notifications/pending", pending({announcement("d", "Four")}));
    // The last table case stored no id, so the first poll here sends no `after`. It shows "d", and
    // the second poll then asks with after=d.
    runTask(service().pollNow(&api));
    runTask(service().pollNow(&api));
    const auto requests = server.requests();
    // A poll can also open the stream or ask for the latest announcement, so the number of
    // requests is a lower bound and just the first and last are examined.
    ASSERT_GE(requests.size(), 2);
    EXPECT_FALSE(requests[0].query.hasQueryItem("after"));
    EXPECT_EQ(requests.back().query.queryItemValue("after"), "d");
}

TEST_F(AnnouncementsTest, AnIdShownOnceIsNotShownAgainWhenTheBackendIgnoresAfter) {
    // Every poll answers with the same two, whatever `after` says; the stored ids outlive a restart.
    server.on("GET", "/api/v1/app/notifications/pending",
              pending({announcement("a", "One"), announcement("b", "Two")}));
    // Six polls over two lives of the service show two notifications. The preference store is left
    // alone between the runs, so the second instance knows the ids from there.
    for (int run = 0; run < 2; ++run) {
        AppNotificationService::resetInstanceForTests();
        service().setClock(clock);
        for (int poll = 0; poll < 3; ++poll)
            runTask(service().pollNow(&api));
    }
    EXPECT_EQ(shownTitles(), (QStringList{"One", "Two"}));
    // A new id among the old ones is still shown.
    server.on("GET", "/api/v1/app/notifications/pending",
              pending({announcement("a", "One"), announcement("c", "Three")}));
    runTask(service().pollNow(&api));
    EXPECT_EQ(shownTitles(), (QStringList{"One", "Two", "Three"}));
}

TEST_F(AnnouncementsTest, AnAnnouncementCarriesItsSettingsAndAStableId) {
    server.on("GET", "/api/v1/app/notifications/pending", pending({announcement("n-7", "News")}));
    runTask(service().pollNow(&api));
    ASSERT_EQ(facility->shown.size(), 1);
    const platform::NotificationRequest &shown = facility->shown[0];
    // The platform id is computed from the announcement's text id, so the same announcement gets
    // the same number again without a stored mapping.
    EXPECT_EQ(shown.id, notif::stableNotificationId("n-7"));
    EXPECT_EQ(shown.body, "m n-7");
    EXPECT_EQ(shown.payload, "/library");
    EXPECT_EQ(shown.channelId, "vorlan_announcements");
    EXPECT_EQ(shown.importance, platform::NotificationImportance::High);
    EXPECT_TRUE(shown.imagePath.isEmpty()); // a blank picture address fetches nothing
    EXPECT_EQ(server.count("/api/v1/app/image-proxy"), 0);

    // FNV-1a over UTF-8, masked: the same in every process.
    const struct {
        QString text;
        // For "a" the 32-bit hash is 0xe40c292c; clearing its top bit gives 0x640c292c, which fits
        // a non-negative int.
        int id;
    } ids[] = {{"", 0x011c9dc5}, {"a", 0x640c292c}, {"fcm_1", notif::stableNotificationId("fcm_1")}};
    for (const auto &c : ids)
        EXPECT_EQ(notif::stableNotificationId(c.text), c.id) << c.text.toStdString();
    EXPECT_GE(notif::stableNotificationId(QString::fromUtf8("\u0639\u064a\u062f")), 0);
}

TEST_F(AnnouncementsTest, AnInvalidIconIsRetriedWithTheDefaultOne) {
    server.on("GET", "/api/v1/app/notifications/pending", pending({announcement("n-1", "News")}));
    int tries = 0;
    facility->showFailureCode = "invalid_icon";
    // The counter fails the first attempt and lets the second through. One shown entry therefore
    // proves the retry, and the id is stored just as after a first-time success.
    facility->showFails = [&](const platform::NotificationRequest &) { return ++tries == 1; };
    runTask(service().pollNow(&api));
    ASSERT_EQ(facility->shown.size(), 1);
    EXPECT_EQ(facility->shown[0].smallIcon, "ic_stat_vorlan");
    EXPECT_EQ(service().lastSeenNotificationId(), QString("n-1"));

    // Any other failure is the caller's.
    facility->shown.clear();
    facility->showFailureCode = "show_failed";
    facility->showFails = [](const platform::NotificationRequest &) { return true; };
    // A poll swallows a failed show after logging it, but this direct call hands the error to its
    // caller.
    EXPECT_THROW(runTask(service().showRemoteNotification(&api, "b", std::nullopt, std::nullopt, "t")),
                 platform::PlatformError);
}

// The content type wins over the path: "image/webp; q=0.9" with "/x.gif" gives ".webp". Letter
// case and parameters after the semicolon do not matter, HEIF and HEIC share ".heic", and ".jpg"
// is the fallback, even for an untyped "/x.heic".
TEST(PictureExtension, FollowsTheContentTypeThenThePath) {
    const struct {
        QByteArray type;
        const char *path;
        const char *extension;
    } cases[] = {
        {"image/png", "/x", ".png"},
        {"", "/a/B.PNG", ".png"},
        {"image/webp; q=0.9", "/x.gif", ".webp"},
        {"", "/pic.GIF", ".gif"},
        {"image/heif", "/x", ".heic"},
        {"IMAGE/HEIC", "/x", ".heic"},
        {"", "/x.heic", ".jpg"},
        {"image/jpeg", "/x", ".jpg"},
        {"application/octet-stream", "/x", ".jpg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(notif::pictureExtension(c.type, c.path), c.extension) << c.type.constData() << c.path;
}

// Passing a client to pollNow is not enough to use the proxy, as the first three cases show. The
// client given to startPolling stays in force afterwards, so the direct cases have to come first
// in the table.
TEST_F(AnnouncementsTest, PicturesComeDirectlyBeforePollingStartsAndThroughTheProxyAfter) {
    const QByteArray png = "\x89PNG fake";
    // The path has no extension and the bytes are no real image, so the ".png" expected below can
    // come from the content type alone.
    server.on("GET", "/pictures/moon", FakeResponse::text(200, png, "image/png"));
    server.on("GET", "/api/v1/app/image-proxy", FakeResponse::text(200, "webp bytes", "image/webp"));
    server.on("GET", "/pictures/missing", FakeResponse::text(404, "no"));
    const QString direct = test::base(server) + "/pictures/moon";
    const struct {
        const char *name;
        QString image;
        bool viaPolling;    // startPolling has given the service its client
        const char *suffix; // empty: shown without a picture
        QByteArray bytes;
    } cases[] = {
        {"direct", direct, false, ".png", png},
        {"not a web address", "file:///etc/passwd", false, "", {}},
        {"refused", test::base(server) + "/pictures/missing", false, "", {}},
        {"proxied", direct, true, ".webp", "webp bytes"},
        {"not a web address, proxied", "ftp://example.org/a.png", true, "", {}},
    };
    int index = 0;
    for (const auto &c : cases) {
        facility->shown.clear();
        // Ids run from p0 to p4. A repeated id would be dropped as already shown, and there would
        // be no notification to examine.
        const QByteArray id = QByteArray("p") + QByteArray::number(index++);
        server.on("GET", "/api/v1/app/notifications/pending",
                  pending({announcement(id.constData(), c.name, c.image.toUtf8().constData())}));
        if (c.viaPolling)
            runTask(service().startPolling(&api));
        else
            runTask(service().pollNow(&api));
        // A picture that cannot be fetched does not cost the user the announcement: it is shown in
        // every case, at worst without an image.
        ASSERT_EQ(facility->shown.size(), 1) << c.name;
        const QString path = facility->shown[0].imagePath;
        if (!*c.suffix) {
            EXPECT_TRUE(path.isEmpty()) << c.name;
            continue;
        }
        EXPECT_TRUE(path.startsWith(pictures.path() + "/vorlan-notification-")) << c.name;
        EXPECT_TRUE(path.endsWith(c.suffix)) << path.toStdString();
        // The request carries the picture as a path, so the file must still exist after the poll
        // has returned.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(file.readAll(), c.bytes) << c.name;
    }
    // Two cases run with the proxy in force but one request reaches it, because the ftp address is
    // turned away before anything is sent.
    EXPECT_EQ(server.count("/api/v1/app/image-proxy"), 1);
}

TEST(EventStreamLines, SplitAcrossChunksAtLfCrAndCrlf) {
    // The first chunk ends in CR and the second starts with LF: together they are one line end, so
    // no empty line appears between them. "da" and "ta:1" join to "data:1", while "\n\n" does give
    // an empty line. "data:tail" has no end yet and is held back.
    const QList<QByteArray> chunks = {"data: {}\r", "\nevent: x\rda", "ta:1\n\n: comment\r\n", "data:tail"};
    notif::EventStreamLineReader reader;
    QStringList lines;
    for (const QByteArray &chunk : chunks)
        lines += reader.take(chunk);
    EXPECT_EQ(lines, (QStringList{"data: {}", "event: x", "data:1", "", ": comment"}));
    // Not ended yet, and kept until it is.
    EXPECT_EQ(reader.take("\n"), QStringList{"data:tail"});
    QStringList polls;
    for (const QString &line : lines) {
        // "data:" counts with or without a space after it; the event line, the empty line and the
        // comment line do not.
        if (notif::isEventStreamDataLine(line))
            polls << line;
    }
    EXPECT_EQ(polls, (QStringList{"data: {}", "data:1"}));
    // The byte 0xff cannot occur in UTF-8, so the line is refused instead of being decoded with
    // replacement characters.
    EXPECT_THROW(notif::EventStreamLineReader().take("data: \xff\xfe\n"), FormatError);
    // A character split between two chunks is whole once its line ends.
    notif::EventStreamLineReader split;
    EXPECT_TRUE(split.take("data: \xd8").isEmpty());
    EXPECT_EQ(split.take("\xb9\n"), QStringList{QString::fromUtf8("data: \xd8\xb9")});
}

TEST(EventStreamLines, ALineMayGrowToTheBoundAndNoFurther) {
    constexpr qsizetype bound = notif::EventStreamLineReader::kMaxLineBytes;
    // "data:" takes 5 bytes, so the whole text is exactly as long as the bound. The line end is
    // not counted, as the first case passes with "\n" added.
    const QByteArray full = "data:" + QByteArray(bound - 5, 'x');
    struct Case {
        const char *name;
        QList<QByteArray> pieces;
        bool refused;
    };
    // Splitting must not change the outcome: 10 bytes, half the bound and the rest add up to the
    // bound. The last case has no line end at all, so the limit has to act while the line grows
    // and not when it is completed.
    const Case cases[] = {
        {"at the bound in one piece", {full + "\n"}, false},
        {"at the bound in many pieces",
         {full.left(10), full.mid(10, bound / 2), full.mid(10 + bound / 2), "\n"},
         false},
        {"one byte past it in one piece", {full + "x\n"}, true},
        {"one byte past it, never ended", {full, "x"}, true},
    };
    for (const Case &c : cases) {
        notif::EventStreamLineReader reader;
        QStringList lines;
        bool refused = false;
        try {
            for (const QByteArray &piece : c.pieces)
                lines += reader.take(piece);
        } catch (const FormatError &) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.name;
        if (!c.refused) {
            EXPECT_EQ(lines, QStringList{QString::fromLatin1(full)}) << c.name;
        }
    }
}

TEST_F(AnnouncementsTest, DataLinesOfTheStreamPollAndAnEndedStreamIsReopenedByTheTimer) {
    FakeResponse stream = FakeResponse::text(200, "", "text/event-stream");
    // The piece breaks off inside the word "data", so the field name itself has to be joined
    // across two writes. The comment line before it starts no poll.
    stream.chunks = {{": hello\r\nda", 0}};
    stream.keepStreamOpen = true;
    server.enqueue("GET", "/api/v1/app/notifications/stream", stream);
    runTask(service().startPolling(&api));
    // The start's own poll, then one per data line. Each piece goes out once the poll before it has
    // ended, as a poll that overlaps a running one is turned away.
    const auto pollsEnded = [&](int count) {
        return test::waitUntil([&] {
            return server.count("/api/v1/app/notifications/pending") == count && !service().isPolling();
        });
    };
    ASSERT_TRUE(pollsEnded(1));
    // The result is the number of streams written to, so the write is repeated until the
    // connection is there. The CR alone completes the line, and the poll does not wait for a
    // following LF.
    ASSERT_TRUE(test::waitUntil([&] { return server.writeToStreams("ta: one\r") == 1; }));
    ASSERT_TRUE(pollsEnded(2));
    // This LF belongs to the CR sent before. The ping event starts no poll, so the count goes from
    // 2 to 3 through "data: two" alone.
    ASSERT_EQ(server.writeToStreams("\nevent: ping\n"), 1);
    ASSERT_EQ(server.writeToStreams("data: two\n"), 1);
    ASSERT_TRUE(pollsEnded(3));
    server.finishStreams();
    ASSERT_TRUE(test::waitUntil([&] { return !service().isRealtimeStreamOpen(); }));
    // An ended stream is not reopened on the spot; the count stays at 1 until the clock is moved
    // and the poll timer fires.
    const int streams = server.count("/api/v1/app/notifications/stream");
    EXPECT_EQ(streams, 1);
    clock.advance(8s);
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/api/v1/app/notifications/stream") == 2; }));
    EXPECT_TRUE(logs.filter("realtime stream failed").isEmpty()) << logs.join('\n').toStdString();
}

TEST_F(AnnouncementsTest, ARefusedOrBrokenStreamStopsAndNoBaseOpensNone) {
    // A single pollNow opens the stream too, without startPolling. A 503 closes it again with no
    // line in the log.
    server.enqueue("GET", "/api/v1/app/notifications/stream", FakeResponse::text(503, "busy"));
    runTask(service().pollNow(&api));
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/api/v1/app/notifications/stream") == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return !service().isRealtimeStreamOpen(); }));
    EXPECT_TRUE(logs.filter("realtime stream failed").isEmpty());

    FakeResponse broken = FakeResponse::text(200, "", "text/event-stream");
    // 0xc3 announces a two-byte character, but 0x28 is not a continuation byte, so the line cannot
    // be decoded. Unlike the refusal above, this failure is logged.
    broken.chunks = {{"data: \xc3\x28\n", 0}};
    server.enqueue("GET", "/api/v1/app/notifications/stream", broken);
    runTask(service().pollNow(&api));
    ASSERT_TRUE(test::waitUntil([&] { return logs.filter("[notif] realtime stream failed: ").size() == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return !service().isRealtimeStreamOpen(); }));

    ApiService nowhere{std::nullopt, nullptr, test::fastSettings()};
    ASSERT_EQ(nowhere.currentBaseUrl(), "Not configured");
    runTask(service().pollNow(&nowhere));
    // No event marks a stream that was not opened, so the loop runs for 50 ms to give a wrongly
    // started one time to show up.
    test::spinFor(50ms);
    EXPECT_FALSE(service().isRealtimeStreamOpen());
}

TEST_F(AnnouncementsTest, AStreamThatNeverEndsItsLineIsDroppedOnceAndReopenedByTheTimer) {
    // Without a bound this stream is read for ever: it stays open and never sends a line end.
    FakeResponse endless = FakeResponse::text(200, "", "text/event-stream");
    const QByteArray piece(8 * 1024, 'x');
    endless.chunks = {{"data: ", 0}};
    // The <= adds one piece beyond the last that could still fit. With a bound of 64 KiB, for
    // example, it would append nine pieces, 72 KiB in all.
    for (qsizetype sent = 0; sent <= notif::EventStreamLineReader::kMaxLineBytes; sent += piece.size())
        endless.chunks.append({piece, 0});
    endless.keepStreamOpen = true;
    server.enqueue("GET", "/api/v1/app/notifications/stream", endless);
    runTask(service().startPolling(&api));
    ASSERT_TRUE(test::waitUntil([&] { return logs.filter("[notif] realtime stream failed: ").size() == 1; }))
        << logs.join('\n').toStdString();
    // Other stream errors share the log prefix, so this text ties the failure to the length of the
    // line.
    EXPECT_EQ(logs.filter("longer than").size(), 1) << logs.join('\n').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !service().isRealtimeStreamOpen(); }));
    EXPECT_EQ(server.count("/api/v1/app/notifications/stream"), 1);
    clock.advance(8s);
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/api/v1/app/notifications/stream") == 2; }));
    // The endless answer was queued for one request; the reopened stream gets the empty default
    // and adds no second failure.
    EXPECT_EQ(logs.filter("[notif] realtime stream failed: ").size(), 1) << logs.join('\n').toStdString();
}

TEST_F(AnnouncementsTest, AStartStepPastItsBoundStartsNoStreamAndNoTimer) {
    server.on("GET", "/api/v1/app/notifications/pending", FakeResponse::hang());
    ApiService slow{test::base(server), nullptr, [] {
                        auto settings = test::fastSettings();
                        // The request may take 60 s while the clock moves by 9 s, so the timeout
                        // seen below must be the bound on the start step and not the client's own.
                        settings.requestTimeout = 60s;
                        return settings;
                    }()};
    auto starting = [&]() -> QCoro::Task<bool> {
        try {
            QCoro::Task<void> polling = service().startPolling(&slow);
            co_await std::move(polling);
        } catch (const TimeoutError &) {
            co_return true;
        }
        co_return false;
    };
    // The coroutine holds its own share of this slot, so writing the result stays valid even if a
    // failed assertion leaves the test early.
    auto result = std::make_shared<std::optional<bool>>();
    auto driver = [&](std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        QCoro::Task<bool> start = starting();
        *out = co_await std::move(start);
    };
    // The task runs at once up to its first wait and then hands control back. Using runTask here
    // would block on the hanging request before the clock could be moved.
    auto running = driver(result);
    clock.advance(9s);
    ASSERT_TRUE(test::waitUntil([&] { return result->has_value(); }));
    EXPECT_TRUE(**result);
    EXPECT_FALSE(service().isPollTimerRunning());
    EXPECT_EQ(server.count("/api/v1/app/notifications/stream"), 0);
    // The poll the bound gave up on is still asking the server; it ends once the server goes,
    // before the service it asks through does.
    server.close();
    ASSERT_TRUE(test::waitUntil([&] { return !service().isPolling(); }));
}

TEST_F(AnnouncementsTest, APushMessageIsShownWithAnFcmIdAndItsPicture) {
    // With a client given, the picture comes through its proxy.
    server.on("GET", "/api/v1/app/image-proxy", FakeResponse::text(200, "GIF89a", "image/gif"));
    const QString star = "https://pictures.example.org/star.gif";
    runTask(service().showRemoteNotification(&api, "Body", star, QString("vorlan://surah/2"), "Title"));
    ASSERT_EQ(server.count("/api/v1/app/image-proxy"), 1);
    // The picture's address travels percent-encoded inside the query, so it is decoded fully
    // before the comparison.
    EXPECT_EQ(server.requests().back().query.queryItemValue("url", QUrl::FullyDecoded), star);
    ASSERT_EQ(facility->shown.size(), 1);
    // This is a copy because the second show below appends to the same list, which may move its
    // elements.
    const platform::NotificationRequest shown = facility->shown[0];
    EXPECT_EQ(shown.title, "Title");
    EXPECT_EQ(shown.body, "Body");
    EXPECT_EQ(shown.payload, "vorlan://surah/2");
    EXPECT_TRUE(shown.imagePath.endsWith(".gif"));
    // Each message its own id, even within one microsecond of the clock.
    runTask(service().showRemoteNotification(nullptr, "Again", std::nullopt, std::nullopt, "Title"));
    ASSERT_EQ(facility->shown.size(), 2);
    EXPECT_NE(facility->shown[1].id, shown.id);
    // A push leaves the last seen id alone, so it cannot make a later poll skip announcements.
    EXPECT_FALSE(service().lastSeenNotificationId().has_value());
}

} // namespace
} // namespace vorlan
