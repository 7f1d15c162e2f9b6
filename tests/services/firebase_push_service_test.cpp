/*
 * Checks how push messages become local notifications and polls, and how the push service
 * subscribes, keeps its install id and unregisters prayer pushes. A message delivered by the
 * in-process messaging plugin goes to the push service, which may show it through the notification
 * service and then has that service poll the fake server. Cases read the outcome from the
 * facility's `shown` list and the server's request counts. Both services are shared instances,
 * reset around each case, and a poll still running must end before that reset.
 */
#include "api_test_settings.h"
#include "app/core/log.h"
#include "app/services/app_notification_service.h"
#include "app/services/firebase_push_service.h"
#include "fake_http_server.h"
#include "fake_local_notifications.h"
#include "fake_preference_store.h"
#include "host/plugins/local_push_messaging.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::FakeResponse;
using test::runTask;

class FirebasePushServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppNotificationService::resetInstanceForTests();
        FirebasePushService::resetInstanceForTests();
        AppNotificationService::instance().setScheduleSource(
            []() -> QCoro::Task<QList<PrayerNotificationScheduleItem>> { co_return {}; });
        setLogSinkForTests([this](const QString &line) { logs << line; });
        // The backend has nothing to announce, so whatever lands in `shown` comes from the pushed
        // message and not from a poll.
        server.on("GET", "/api/v1/app/notifications/pending",
                  FakeResponse::json(200, "{\"notifications\":[]}"));
        server.on("GET", "/api/v1/app/notifications/latest", FakeResponse::json(200, "{}"));
        server.on("GET", "/api/v1/app/notifications/stream",
                  FakeResponse::text(200, "", "text/event-stream"));
        server.on("POST", "/api/v1/app/prayer-push/unregister", FakeResponse::json(200, "{}"));
    }
    void TearDown() override {
        // A case may end as its poll's request arrives; the poll must not outlive its service.
        EXPECT_TRUE(test::waitUntil([] { return !AppNotificationService::instance().isPolling(); }));
        // The sink captures the fixture, so it is removed before `logs` is destroyed.
        setLogSinkForTests({});
        FirebasePushService::resetInstanceForTests();
        AppNotificationService::resetInstanceForTests();
    }
    FirebasePushService &push() { return FirebasePushService::instance(); }
    // Counts requests that have arrived, not polls that have ended; `isPolling` tells the latter.
    int polls() const { return server.count("/api/v1/app/notifications/pending"); }

    // Declared ahead of `api`, whose initializer needs the server's address.
    test::FakeHttpServer server;
    ApiService api{test::base(server), nullptr, test::fastSettings()};
    test::ScopedPlugin<platform::LocalNotifications, test::FakeLocalNotifications> facility;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
    test::ScopedPlugin<platform::PushCore, plugins::LocalPushCore> core;
    test::ScopedPlugin<platform::PushMessaging, plugins::LocalPushMessaging> messaging;
    QStringList logs;
};

TEST_F(FirebasePushServiceTest, InitializingSubscribesListensAndUnregistersPrayerPushes) {
    prefs->values.insert("vorlan_push_install_id", QStringLiteral("  vorlan_kept  "));
    runTask(push().initialize(&api));
    EXPECT_TRUE(push().isInitialized());
    EXPECT_EQ(messaging->topics(), QStringList{"vorlan-announcements"});
    ASSERT_EQ(server.count("/api/v1/app/prayer-push/unregister"), 1);
    // The stored id is sent without its surrounding blanks, and unregistering is the last request
    // that initialization makes.
    EXPECT_EQ(server.requests().back().body, R"({"installId":"vorlan_kept"})");

    // Later calls only replace the client.
    ApiService other{test::base(server), nullptr, test::fastSettings()};
    // The service holds the client by address, so `other` has to live for as long as the service
    // may use it.
    runTask(push().initialize(&other));
    EXPECT_EQ(push().api(), &other);
    EXPECT_EQ(server.count("/api/v1/app/prayer-push/unregister"), 1);

    push().dispose();
    EXPECT_FALSE(push().isInitialized());
    messaging->deliver({platform::PushNotificationPart{"T", "B"}, {}});
    test::spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(facility->shown.isEmpty()); // nobody listens after dispose
}

// A blank stored value counts as none. The second round overwrites the id made in the first, so it
// too starts without one; within a round the second call must return the id just stored.
TEST_F(FirebasePushServiceTest, AnInstallIdIsMadeOnceFromTheSecureAlphabet) {
    const QRegularExpression shape("^vorlan_[a-z0-9]{24}$");
    for (const char *stored : {"", "   "}) {
        prefs->values.insert("vorlan_push_install_id", QString::fromLatin1(stored));
        const QString id = runTask(push().getOrCreateInstallId());
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        EXPECT_EQ(runTask(push().getOrCreateInstallId()), id);
    }
    EXPECT_NE(FirebasePushService::newInstallId(), FirebasePushService::newInstallId());
}

TEST_F(FirebasePushServiceTest, ForegroundMessagesAreShownByTheirFieldsAndAlwaysPoll) {
    using Part = platform::PushNotificationPart;
    // Fields are trimmed, and a blank one in the notification part gives way to the data: "  "
    // yields "Data title". Without a title the app's name stands in, while without a body nothing
    // is shown. The kind is compared trimmed and without regard to case, so "  PRAYER " is held
    // back. `type` is consulted only when `kind` is null: an empty `kind` hides the "prayer" in
    // `type`, and the message is shown.
    const struct {
        const char *name;
        std::optional<Part> part;
        QVariantMap data;
        std::optional<QString> title; // none: not shown
        QString body;
    } cases[] = {
        {"data title under a blank one",
         Part{"  ", " Body "},
         {{"title", " Data title "}},
         "Data title",
         "Body"},
        {"no title anywhere", std::nullopt, {{"body", "From data"}}, "VORLAN", "From data"},
        {"no body anywhere", Part{"Title", ""}, {}, std::nullopt, ""},
        {"prayer kind", Part{"T", "B"}, {{"kind", "  PRAYER "}}, std::nullopt, ""},
        {"empty kind is a kind", Part{"T", "B"}, {{"kind", ""}, {"type", "prayer"}}, "T", "B"},
        {"null kind falls back to type",
         Part{"T", "B"},
         {{"kind", QVariant()}, {"type", "Prayer"}},
         std::nullopt,
         ""},
        {"number as text", std::nullopt, {{"body", 42}}, "VORLAN", "42"},
    };
    runTask(push().initialize(&api));
    for (const auto &c : cases) {
        facility->shown.clear();
        // A poll while one runs returns at once; each case starts when the last one is over.
        ASSERT_TRUE(test::waitUntil([] { return !AppNotificationService::instance().isPolling(); }));
        const int before = polls();
        messaging->deliver({c.part, c.data});
        // Showing comes before polling, so once the poll has arrived `shown` is final and can be
        // checked without a further wait. Messages that are not shown must poll as well.
        EXPECT_TRUE(test::waitUntil([&] { return polls() == before + 1; })) << c.name;
        if (!c.title) {
            EXPECT_TRUE(facility->shown.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(facility->shown.size(), 1) << c.name;
        EXPECT_EQ(facility->shown[0].title, *c.title) << c.name;
        EXPECT_EQ(facility->shown[0].body, c.body) << c.name;
    }
}

// The handler is called directly so that the display error reaches the test.
TEST_F(FirebasePushServiceTest, AFailedDisplaySkipsThePollAndAnOpenedMessagePolls) {
    runTask(push().initialize(&api));
    facility->showFails = [](const platform::NotificationRequest &) { return true; };
    const int before = polls();
    EXPECT_ANY_THROW(runTask(push().handleForegroundMessage(
        {platform::PushNotificationPart{"T", "B"}, {{"actionUrl", " /prayer-times "}}})));
    // Gives a wrongly started poll time to reach the server before the count is compared.
    test::spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(polls(), before);

    // Displaying still fails at this point, yet the opened message polls: that path does not
    // depend on showing anything.
    messaging->deliver({std::nullopt, {}}, /*opened=*/true);
    EXPECT_TRUE(test::waitUntil([&] { return polls() == before + 1; }));
}

TEST(LocalPushMessaging, RecordsTopicsThatFollowTheNamingRule) {
    plugins::LocalPushMessaging messaging;
    EXPECT_EQ(runTask(messaging.requestPermission()), platform::PushAuthorization::Authorized);
    // The length limit is tested on both sides, 900 characters accepted and 901 refused. An
    // accented letter is refused although it is a letter.
    const struct {
        QString topic;
        bool valid;
    } cases[] = {{"vorlan-announcements", true},
                 {"a.b~c_d%20", true},
                 {"", false},
                 {QString(900, 'x'), true},
                 {QString(901, 'x'), false},
                 {"with space", false},
                 {"slash/no", false},
                 {QString::fromUtf8("\u00e9t\u00e9"), false}};
    for (const auto &c : cases) {
        if (c.valid)
            EXPECT_NO_THROW(runTask(messaging.subscribeToTopic(c.topic))) << c.topic.left(20).toStdString();
        else
            EXPECT_THROW(runTask(messaging.subscribeToTopic(c.topic)), platform::PlatformError)
                << c.topic.left(20).toStdString();
    }
    // Matches the three valid rows, so a refused topic leaves no record.
    EXPECT_EQ(messaging.topics().size(), 3);
    EXPECT_FALSE(runTask(messaging.initialMessage()).has_value());
}

} // namespace
} // namespace vorlan
