#include "host/plugins/freedesktop_notifications.h"
#include "platform/platform_error.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan::plugins {
namespace {

// A notification server on the private test bus, under a name of this process's own.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> shown;
    uint nextId = 41;

public Q_SLOTS:
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int) {
        shown.append({appName, summary, body, actions, hints});
        return ++nextId;
    }

public:
    void click(uint id, const QString &action = QStringLiteral("default")) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", "ActionInvoked");
        signal << id << action;
        QDBusConnection::sessionBus().send(signal);
    }
};

class FreedesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs a session bus (the test runner provides one)";
        service = QStringLiteral("org.vorlan.test.Notifications.p%1").arg(QCoreApplication::applicationPid());
        auto bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerService(service));
        ASSERT_TRUE(
            bus.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override {
        auto bus = QDBusConnection::sessionBus();
        bus.unregisterObject("/org/freedesktop/Notifications");
        bus.unregisterService(service);
    }
    QString service;
    FakeNotificationServer server;
};

TEST_F(FreedesktopNotificationsTest, ShowsAndReportsATapWithItsPayload) {
    FreedesktopNotifications notifications(service);
    test::runTask(notifications.initialize({"ic_stat_vorlan"}));
    QSignalSpy taps(&notifications, &platform::LocalNotifications::tapped);

    platform::NotificationRequest request;
    request.id = 7;
    request.title = "Fajr";
    request.body = "It is time for Fajr";
    request.payload = "/prayer-times";
    test::runTask(notifications.show(request));
    ASSERT_EQ(server.shown.size(), 1);
    EXPECT_EQ(server.shown[0].summary, "Fajr");
    EXPECT_EQ(server.shown[0].body, "It is time for Fajr");
    EXPECT_TRUE(server.shown[0].actions.contains("default"));

    server.click(server.nextId, "other-action");
    server.click(999); // not ours
    server.click(server.nextId);
    ASSERT_TRUE(test::waitUntil([&] { return taps.count() >= 1; }));
    test::spinFor(std::chrono::milliseconds(50));
    ASSERT_EQ(taps.count(), 1);
    const auto response = taps[0][0].value<platform::NotificationResponse>();
    EXPECT_EQ(response.payload, "/prayer-times");
    EXPECT_EQ(response.id, 7);
}

TEST_F(FreedesktopNotificationsTest, ShowFailsClearlyWithoutAServer) {
    FreedesktopNotifications notifications("org.vorlan.test.NobodyHere");
    test::runTask(notifications.initialize({}));
    EXPECT_THROW(test::runTask(notifications.show({})), platform::PlatformError);
    EXPECT_FALSE(test::runTask(notifications.launchDetails()).has_value());
    EXPECT_TRUE(test::runTask(notifications.requestPermission()));
}

TEST(FreedesktopNotificationsLauncher, APayloadIsTheLaunchTapUntilTheAppAsksThenATap) {
    FreedesktopNotifications launched("org.vorlan.test.NobodyHere");
    QSignalSpy taps(&launched, &platform::LocalNotifications::tapped);
    launched.openFromLauncher("/library");
    // A later start's payload before the app has asked: the newest wish wins.
    launched.openFromLauncher("vorlan://surah/2");
    const auto launch = test::runTask(launched.launchDetails());
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->payload, "vorlan://surah/2");
    EXPECT_FALSE(launch->id.has_value());
    EXPECT_EQ(taps.count(), 0);

    launched.openFromLauncher("/reciters");
    ASSERT_EQ(taps.count(), 1);
    EXPECT_EQ(taps[0][0].value<platform::NotificationResponse>().payload, "/reciters");
    // What launched the app stays what it was.
    EXPECT_EQ(test::runTask(launched.launchDetails())->payload, "vorlan://surah/2");
}

} // namespace
} // namespace vorlan::plugins

#include "freedesktop_notifications_test.moc"
