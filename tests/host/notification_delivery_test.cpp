/*
 * Tests the command-line side of notification delivery and then one alarm from end to end. The
 * first test feeds argument lists to the parser. The second writes an overdue alarm to a schedule
 * file, starts the real program with --deliver-due on a private bus, and waits for a fake
 * notification server to receive the popup. A click on that popup must then travel from the
 * delivery process to a SingleInstance living in the test process. The order matters: the alarm is
 * stored before the program starts, and the instance starts after the popup has appeared.
 */
#include "app_process.h"
#include "fake_notification_server.h"
#include "host/plugins/notification_schedule.h"
#include "host/single_instance.h"
#include "private_session_bus.h"
#include "task_runner.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorlan::host {
namespace {

using namespace std::chrono_literals;

TEST(DeliveryArguments, ReadTheIdOfTheScheduledNotification) {
    // The first entry of a list is the program's own name and is not read as an option, which is
    // why the last row, with the option in that place, gives no id and no error. An option without
    // a number, or with a word for one, is malformed.
    const struct {
        QStringList arguments;
        std::optional<int> id;
        bool malformed;
    } cases[] = {
        {{"vorlan"}, std::nullopt, false},
        {{"vorlan", "--deliver-notification", "202603136"}, 202603136, false},
        {{"vorlan", "--deliver-notification=7"}, 7, false},
        {{"vorlan", "--deliver-notification"}, std::nullopt, true},
        {{"vorlan", "--deliver-notification", "soon"}, std::nullopt, true},
        {{"--deliver-notification=7"}, std::nullopt, false},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected value, so a parser that forgets to write the flag
        // fails in both directions.
        bool malformed = !c.malformed;
        EXPECT_EQ(deliveryIdFromArguments(c.arguments, &malformed), c.id)
            << c.arguments.join(' ').toStdString();
        EXPECT_EQ(malformed, c.malformed) << c.arguments.join(' ').toStdString();
    }
}

// An alarm due after the app quit: the user timer runs the delivery mode, which shows it, and a click
// on it hands "/prayer-times" to the Vorlan that runs by then.
TEST(NotificationDeliveryMode, ShowsTheAlarmWithoutAWindowAndItsClickOpensThePlaceInTheRunningApp) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.serve(bus.connect(), "org.freedesktop.Notifications"));
    test::AppProcess delivery(bus.address());
    // The schedule has to lie in the data folder of the started process, under its private home,
    // because that process reads the file by itself.
    const QString dataDir = delivery.home("data/Vorlan/Vorlan");
    ASSERT_TRUE(QDir().mkpath(dataDir));
    plugins::NotificationSchedule schedule(QDir(dataDir).filePath("notification-schedule.json"));
    schedule.transaction([](QList<plugins::ScheduledNotification> &requests) {
        platform::NotificationRequest alarm;
        alarm.id = 202603131;
        alarm.title = "Fajr time";
        alarm.body = "It is time for Fajr. May Allah accept your salah.";
        alarm.payload = "/prayer-times";
        alarm.importance = platform::NotificationImportance::Max;
        // Two seconds in the past makes the alarm due at once, yet well inside the minute after
        // which a late alarm is dropped. The record goes straight into the file, since scheduling
        // through the plug-in refuses a past time.
        requests.append({alarm, QDateTime::currentDateTimeUtc().addSecs(-2), "UTC", std::nullopt});
        return true;
    });

    ASSERT_TRUE(delivery.start({"--deliver-due"}));
    ASSERT_TRUE(test::waitUntil([&] { return server.shown.size() == 1; }, 20s))
        << delivery.output().toStdString();
    EXPECT_EQ(server.shown[0].summary, "Fajr time");
    // Max importance travels as urgency 2, the critical level of the notification protocol.
    EXPECT_EQ(server.shown[0].hints.value("urgency").value<uchar>(), 2);
    // The alarm is already marked delivered while its popup is still open, before any click.
    EXPECT_FALSE(schedule.read().first().isPending());

    // Vorlan has started meanwhile; the click reaches it through a later start's handover.
    SingleInstance running(bus.connect());
    // Were this instance started before the popup, the delivery could find a running app and leave
    // the alarm to it. Role First confirms that nobody else on the private bus holds the app's
    // place.
    ASSERT_EQ(running.start(std::nullopt), SingleInstance::Role::First);
    QSignalSpy opened(&running, &SingleInstance::openRequested);
    // The fake server's nextId is the id of the popup it showed last.
    server.click(server.nextId);
    ASSERT_TRUE(test::waitUntil([&] { return opened.count() == 1; }, 20s))
        << delivery.running() << " " << delivery.exitCode() << " " << delivery.output().toStdString();
    EXPECT_EQ(opened[0][0].toString(), "/prayer-times");
    // The delivery process stays alive to wait for the click and must leave by itself, with code
    // 0, once it has handed the payload over.
    ASSERT_TRUE(delivery.waitForExit(10s));
    EXPECT_EQ(delivery.exitCode(), 0);
}

} // namespace
} // namespace vorlan::host
