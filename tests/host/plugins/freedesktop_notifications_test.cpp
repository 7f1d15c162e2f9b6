/*
 * Tests desktop notifications over D-Bus, from showing a popup to scheduling alarms and delivering
 * them by a timer. A fake notification server records what is shown and can send clicks and
 * closes, while a manual clock decides what is due. The first fixture exercises the plug-in inside
 * the running app; the second calls the short-lived delivery routine that a systemd user timer
 * starts. Both work on the same kind of JSON schedule file, through which alarms pass from one
 * object or process to the next. A scripted systemctl stands in for systemd, so the tests can
 * count its calls and read the unit files.
 */
#include "app/core/log.h"
#include "fake_notification_server.h"
#include "host/plugins/freedesktop_notifications.h"
#include "manual_clock.h"
#include "platform/platform_error.h"
#include "private_session_bus.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vorlan::plugins {
namespace {

using namespace std::chrono_literals;
using test::FakeNotificationServer;

// Builds a request with the same body and payload every time, so a test names only what it cares
// about. The payload is what a later tap or click must bring back.
platform::NotificationRequest
request(int id, const QString &title = "Fajr time",
        platform::NotificationImportance importance = platform::NotificationImportance::Max) {
    platform::NotificationRequest r;
    r.id = id;
    r.title = title;
    r.body = "It is time for Fajr";
    r.payload = "/prayer-times";
    r.importance = importance;
    return r;
}

class FreedesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so no test runs with a half-built fixture.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs a session bus (the test runner provides one)";
        // The process id keeps the service name unique when several test processes share one
        // session bus.
        service = QStringLiteral("org.vorlan.test.Notifications.p%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(server.serve(QDBusConnection::sessionBus(), service));
        clock.setCurrentTime(QDateTime(QDate(2026, 3, 13), QTime(6, 0), QTimeZone::utc()));
        // The sink captures this fixture, so TearDown must take it away again before the fixture
        // is destroyed.
        setLogSinkForTests([this](const QString &line) { logs << line; });
    }
    void TearDown() override { setLogSinkForTests({}); }

    // Without timers the plug-in has just its own in-process timer to rely on. The clock is passed
    // as a borrowed pointer and lives in the fixture, which outlives the plug-ins the tests
    // create.
    NotificationScheduling scheduling(std::shared_ptr<SystemdUserTimers> timers = {}) {
        NotificationScheduling s;
        s.scheduleFile = QDir(data.path()).filePath("notification-schedule.json");
        s.timers = std::move(timers);
        s.clock = &clock;
        return s;
    }
    QString scheduleFile() const { return QDir(data.path()).filePath("notification-schedule.json"); }

    QString service;
    FakeNotificationServer server;
    test::ManualClock clock;
    QTemporaryDir data;
    QStringList logs;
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

    // Of the three clicks just the last may count: the first carries an action other than
    // "default", and the second names a popup id the plug-in did not create.
    server.click(server.nextId, "other-action");
    server.click(999); // not ours
    server.click(server.nextId);
    ASSERT_TRUE(test::waitUntil([&] { return taps.count() >= 1; }));
    // The extra wait gives a wrongly accepted click time to arrive, so the exact count below means
    // something.
    test::spinFor(std::chrono::milliseconds(50));
    ASSERT_EQ(taps.count(), 1);
    const auto response = taps[0][0].value<platform::NotificationResponse>();
    EXPECT_EQ(response.payload, "/prayer-times");
    EXPECT_EQ(response.id, 7);
}

TEST_F(FreedesktopNotificationsTest, ABodyIsEscapedOnlyForAServerThatReadsMarkup) {
    // The same body is sent to both servers. One that does not announce body-markup would show the
    // entities literally, so it must get the text as it is.
    const struct {
        QStringList capabilities;
        QString body;
    } cases[] = {
        {{"actions", "body"}, "<b>Eid</b> & prayers"},
        {{"actions", "body", "body-markup"}, "&lt;b&gt;Eid&lt;/b&gt; &amp; prayers"},
    };
    for (const auto &c : cases) {
        server.capabilities = c.capabilities;
        server.shown.clear();
        // A new object for each case, so capabilities learned from the previous server setup
        // cannot carry over.
        FreedesktopNotifications notifications(service);
        test::runTask(notifications.initialize({}));
        platform::NotificationRequest request;
        request.id = 8;
        request.title = "<i>Eid</i> & more";
        request.body = "<b>Eid</b> & prayers";
        test::runTask(notifications.show(request));
        ASSERT_EQ(server.shown.size(), 1);
        EXPECT_EQ(server.shown[0].body, c.body) << c.capabilities.join(',').toStdString();
        // The summary is plain text by the protocol: never escaped.
        EXPECT_EQ(server.shown[0].summary, "<i>Eid</i> & more");
    }
}

TEST_F(FreedesktopNotificationsTest, ShowFailsClearlyWithoutAServer) {
    FreedesktopNotifications notifications("org.vorlan.test.NobodyHere");
    test::runTask(notifications.initialize({}));
    // A popup that cannot be shown is an error the caller must see, whereas asking for launch
    // details or permission still gives an answer without a server.
    EXPECT_THROW(test::runTask(notifications.show({})), platform::PlatformError);
    EXPECT_FALSE(test::runTask(notifications.launchDetails()).has_value());
    EXPECT_TRUE(test::runTask(notifications.requestPermission()));
    // No server owns the name and none can be started: notifications are off.
    EXPECT_EQ(test::runTask(notifications.checkPermission()), std::optional<bool>(false));
    FreedesktopNotifications served(service);
    EXPECT_EQ(test::runTask(served.checkPermission()), std::optional<bool>(true));
}

TEST_F(FreedesktopNotificationsTest, ImportanceAndPictureBecomeHintsAndAnIdShownAgainReplacesItsPopup) {
    FreedesktopNotifications notifications(service, QDBusConnection::sessionBus(), scheduling());
    test::runTask(notifications.initialize({}));
    const struct {
        platform::NotificationImportance importance;
        uchar urgency;
    } cases[] = {{platform::NotificationImportance::Max, 2},
                 {platform::NotificationImportance::High, 1},
                 {platform::NotificationImportance::Default, 1}};
    // Each request gets a fresh id, 101 to 103, because showing the same id again within a minute
    // would not produce a new popup.
    int id = 100;
    for (const auto &c : cases) {
        test::runTask(notifications.show(request(++id, "t", c.importance)));
        EXPECT_EQ(server.shown.back().hints.value("urgency").value<uchar>(), c.urgency);
        EXPECT_FALSE(server.shown.back().hints.contains("image-path"));
        // The server finds the app's name and icon through its desktop entry.
        EXPECT_EQ(server.shown.back().hints.value("desktop-entry").toString(), "com.tesk.vorlan");
    }
    auto pictured = request(200);
    pictured.imagePath = "/tmp/vorlan-notification-1.png";
    test::runTask(notifications.show(pictured));
    EXPECT_EQ(server.shown.back().hints.value("image-path").toString(),
              "file:///tmp/vorlan-notification-1.png");
    // Zero means a new popup in the notification protocol. The id noted next is what a later
    // replacement has to name.
    EXPECT_EQ(server.shown.back().replacesId, 0u);
    const uint first = server.nextId;

    // Within a minute the same id is answered as shown; later it replaces the popup.
    clock.advance(59s, 1s);
    test::runTask(notifications.show(request(200)));
    // Still four popups, three from the loop and the first pictured one: at 59 seconds the repeat
    // is swallowed. One second later, at 60, the same id goes through and replaces the old popup.
    EXPECT_EQ(server.shown.size(), 4);
    clock.advance(1s);
    test::runTask(notifications.show(request(200, "again")));
    ASSERT_EQ(server.shown.size(), 5);
    EXPECT_EQ(server.shown.back().replacesId, first);
}

TEST_F(FreedesktopNotificationsTest, TheScheduleIsPersistedRefusesThePastAndCancelsById) {
    {
        FreedesktopNotifications notifications(service, QDBusConnection::sessionBus(), scheduling());
        const QDateTime at = clock.currentTime().addSecs(3600);
        // The time asked for is exactly now, which already counts as past.
        EXPECT_THROW(test::runTask(notifications.zonedSchedule(request(1), clock.currentTime(), "UTC")),
                     platform::PlatformError);
        // The same instant is handed over as Dhaka local time. The stored zone must be kept, while
        // the stored instant must still equal one hour from now.
        test::runTask(
            notifications.zonedSchedule(request(1), at.toTimeZone(QTimeZone("Asia/Dhaka")), "Asia/Dhaka"));
        test::runTask(notifications.zonedSchedule(request(2), at.addSecs(60), "UTC"));
        // Scheduling id 2 a second time overwrites its entry, so the list of pending ids stays at
        // two.
        test::runTask(notifications.zonedSchedule(request(2, "Replaced"), at.addSecs(120), "UTC"));
        EXPECT_EQ(test::runTask(notifications.pendingRequestIds()), (QList<int>{1, 2}));
        // Armed at most a minute ahead: a monotonic timer stops during suspend.
        ASSERT_TRUE(notifications.dueTimerInterval().has_value());
        // The nearest alarm is 3600 seconds away, so the cap of 60 seconds is what shows here.
        EXPECT_EQ(*notifications.dueTimerInterval(), 60s);
    }
    // The first object is gone by now, so what this one reports can come only from the file.
    FreedesktopNotifications later(service, QDBusConnection::sessionBus(), scheduling());
    EXPECT_EQ(test::runTask(later.pendingRequestIds()), (QList<int>{1, 2}));
    const auto stored = NotificationSchedule(scheduleFile()).read();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].zone, "Asia/Dhaka");
    EXPECT_EQ(stored[0].at, clock.currentTime().addSecs(3600));
    EXPECT_EQ(stored[1].request.title, "Replaced");
    test::runTask(later.cancel(1));
    test::runTask(later.cancel(99)); // unknown: no failure
    EXPECT_EQ(test::runTask(later.pendingRequestIds()), QList<int>{2});

    // Built without a schedule file, the plug-in has nowhere to keep an alarm and must refuse,
    // even for a time well in the future.
    FreedesktopNotifications unscheduled(service);
    EXPECT_THROW(test::runTask(unscheduled.zonedSchedule(request(3), clock.currentTime().addDays(1), "UTC")),
                 platform::PlatformError);
}

TEST_F(FreedesktopNotificationsTest, ADamagedOrForeignScheduleGoesAsideAndAFreshOneStarts) {
    // Three kinds of damage: text that is not JSON, JSON without the schedule's marker, and a
    // marked file with an entry whose id has the wrong type.
    const QList<QByteArray> contents = {"{not json", R"({"someone_else":1,"requests":[]})",
                                        R"({"vorlan_notification_schedule":1,"requests":[{"id":"x"}]})"};
    for (const QByteArray &bytes : contents) {
        // Clears what the previous round left, hidden files included, so the count of files set
        // aside below starts from zero.
        for (const QString &name : QDir(data.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(data.path()).filePath(name));
        QFile file(scheduleFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        logs.clear();
        FreedesktopNotifications notifications(service, QDBusConnection::sessionBus(), scheduling());
        EXPECT_TRUE(test::runTask(notifications.pendingRequestIds()).isEmpty()) << bytes.constData();
        test::runTask(notifications.zonedSchedule(request(5), clock.currentTime().addSecs(30), "UTC"));
        // Reading and then scheduling both touch the file, yet it is moved aside and reported
        // once.
        EXPECT_EQ(logs.filter("[notif] moved the unreadable notification schedule aside to ").size(), 1);
        const QStringList aside =
            QDir(data.path()).entryList({"notification-schedule.json.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << bytes.constData();
        QFile kept(QDir(data.path()).filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes); // nothing of it lost
        EXPECT_EQ(test::runTask(notifications.pendingRequestIds()), QList<int>{5});
    }
}

TEST_F(FreedesktopNotificationsTest, TheAppDeliversWhatIsDueOnceAndDropsWhatIsLongOverdue) {
    FreedesktopNotifications notifications(service, QDBusConnection::sessionBus(), scheduling());
    test::runTask(notifications.initialize({}));
    const QDateTime now = clock.currentTime();
    test::runTask(notifications.zonedSchedule(request(1, "Soon"), now.addSecs(10), "UTC"));
    test::runTask(notifications.zonedSchedule(request(2, "Asleep through it"), now.addSecs(20), "UTC"));
    test::runTask(notifications.zonedSchedule(request(3, "Tomorrow"), now.addDays(1), "UTC"));
    // Woken 15 s after the first and 65 s after... a wake long after the second.
    clock.setCurrentTime(now.addSecs(85));
    notifications.deliverDue();
    // deliverDue returns before its work is finished, so the test polls the pending ids until the
    // two late alarms have left the schedule.
    ASSERT_TRUE(
        test::waitUntil([&] { return test::runTask(notifications.pendingRequestIds()) == QList<int>{3}; }));
    test::spinFor(50ms);
    EXPECT_TRUE(server.shown.isEmpty()); // both more than a minute late
    // Thirty seconds late is still within the minute, so this alarm is shown.
    clock.setCurrentTime(now.addDays(1).addSecs(30));
    notifications.deliverDue();
    ASSERT_TRUE(test::waitUntil([&] { return server.shown.size() == 1; }));
    EXPECT_EQ(server.shown[0].summary, "Tomorrow");
    // Marked delivered before it showed; the watcher's alert of the same id is no second popup.
    const auto stored = NotificationSchedule(scheduleFile()).read();
    EXPECT_TRUE(std::all_of(stored.begin(), stored.end(), [](const auto &s) { return !s.isPending(); }));
    // The id was shown at this very clock time, so the request is answered as already shown. The
    // second deliverDue finds nothing pending.
    test::runTask(notifications.show(request(3, "Tomorrow")));
    notifications.deliverDue();
    test::spinFor(50ms);
    EXPECT_EQ(server.shown.size(), 1);
    // With nothing pending there is no timer to arm.
    EXPECT_FALSE(notifications.dueTimerInterval().has_value());
}

TEST_F(FreedesktopNotificationsTest, AnInProcessAlarmRingsByTheRealTimer) {
    NotificationScheduling real = scheduling();
    // The manual clock does not move by itself, so an alarm that has to ring through a real timer
    // needs the system clock.
    real.clock = &Clock::system();
    FreedesktopNotifications notifications(service, QDBusConnection::sessionBus(), real);
    test::runTask(notifications.initialize({}));
    test::runTask(
        notifications.zonedSchedule(request(9, "Now"), QDateTime::currentDateTimeUtc().addMSecs(300), "UTC"));
    // The alarm is due after 300 milliseconds; the five seconds are room for a slow machine.
    EXPECT_TRUE(test::waitUntil([&] { return server.shown.size() == 1; }, 5s));
}

// A systemctl stand-in that records its arguments; `down` makes it answer as when no user manager runs.
class FakeSystemd {
public:
    // Writes a shell script that appends its arguments to a file named calls in its own folder,
    // then exits with 1 or 0. That file is what calls() reads back.
    explicit FakeSystemd(bool down = false) {
        write("systemctl", QByteArray("echo \"systemctl $*\" >> \"$(dirname \"$0\")/calls\"\nexit ") +
                               (down ? "1" : "0") + "\n");
    }
    // The app's path is only written into the unit file here, so it need not exist. The units
    // folder lies in the temporary directory, away from the user's real units.
    std::shared_ptr<SystemdUserTimers> timers(const QString &executable = "/opt/vorlan/bin/vorlan") const {
        return std::make_shared<SystemdUserTimers>(executable, path("systemctl"), path("units"));
    }
    QStringList calls() const {
        QFile file(path("calls"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        // The show-environment call, a probe and not a change, is left out so that tests count
        // only the calls that load or alter units.
        lines.removeIf([](const QString &l) { return l.contains("show-environment"); });
        return lines;
    }
    void clearCalls() const { QFile::remove(path("calls")); }
    // Gives an empty string when the unit file is not there, so a comparison fails plainly rather
    // than needing a separate check.
    QString unit(const char *suffix) const {
        QFile file(path("units/vorlan-alarms.") + suffix);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // True if either file remains, so a removal that leaves one of the two behind is noticed.
    bool hasUnits() const {
        return QFile::exists(path("units/vorlan-alarms.timer")) ||
               QFile::exists(path("units/vorlan-alarms.service"));
    }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

private:
    void write(const QString &name, const QByteArray &body) {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\n" + body);
            // The script has to be executable by its owner, or it could not be started as a
            // program.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    QTemporaryDir dir;
};

TEST_F(FreedesktopNotificationsTest, EveryPendingAlarmIsALineOfOneTimerLoadedOncePerSync) {
    FakeSystemd systemd;
    FreedesktopNotifications notifications(service, QDBusConnection::sessionBus(),
                                           scheduling(systemd.timers()));
    // Ten minutes after the fixture's clock. The loop places further alarms four hours apart, so
    // the first two calendar lines are 06:10 and 10:10.
    const QDateTime first(QDate(2026, 3, 13), QTime(6, 10), QTimeZone::utc());
    // A month of five alarms a day, scheduled one by one as a sync does: no process per alarm.
    for (int i = 0; i < 150; ++i)
        test::runTask(
            notifications.zonedSchedule(request(1000 + i), first.addSecs(i * 4 * 3600), "Asia/Dhaka"));
    EXPECT_TRUE(systemd.calls().isEmpty()) << systemd.calls().join('\n').toStdString();
    // The timer is written and loaded at this one point, which is why 150 alarms cost two
    // systemctl calls.
    test::runTask(notifications.reconcileSchedule());
    EXPECT_EQ(systemd.calls(), (QStringList{"systemctl --user daemon-reload",
                                            "systemctl --user enable --now vorlan-alarms.timer"}));
    const QString timer = systemd.unit("timer");
    EXPECT_EQ(timer.count("OnCalendar="), 150);
    EXPECT_TRUE(timer.contains("OnCalendar=2026-03-13 06:10:00 UTC\nOnCalendar=2026-03-13 10:10:00 UTC\n"))
        << timer.toStdString();
    for (const char *line : {"AccuracySec=1s\n", "Persistent=true\n", "WantedBy=timers.target\n"})
        EXPECT_TRUE(timer.contains(line)) << line;
    EXPECT_TRUE(systemd.unit("service").contains("ExecStart=\"/opt/vorlan/bin/vorlan\" --deliver-due\n"))
        << systemd.unit("service").toStdString();

    // Delivered and cancelled alarms leave the timer; the last one gone takes the units with it.
    systemd.clearCalls();
    // Thirty seconds after the first alarm: late, but inside the minute, so it is delivered and
    // not dropped. The next one is hours away.
    clock.setCurrentTime(first.addSecs(30));
    notifications.deliverDue();
    ASSERT_TRUE(
        test::waitUntil([&] { return test::runTask(notifications.pendingRequestIds()).size() == 149; }));
    test::runTask(notifications.reconcileSchedule());
    EXPECT_EQ(systemd.unit("timer").count("OnCalendar="), 149);
    for (int i = 1; i < 150; ++i)
        test::runTask(notifications.cancel(1000 + i));
    test::runTask(notifications.reconcileSchedule());
    QStringList calls = systemd.calls();
    // Two calls come from reloading the timer with 149 lines and two from taking it down. The
    // cancellations between them add none.
    ASSERT_EQ(calls.size(), 4) << calls.join('\n').toStdString();
    EXPECT_EQ(calls[2], "systemctl --user disable --now vorlan-alarms.timer");
    EXPECT_EQ(calls[3], "systemctl --user daemon-reload");
    EXPECT_FALSE(systemd.hasUnits());
    // Nothing installed, nothing to do.
    systemd.clearCalls();
    // With the units already gone, another reconcile must not start a process at all.
    test::runTask(notifications.reconcileSchedule());
    EXPECT_TRUE(systemd.calls().isEmpty());
}

TEST_F(FreedesktopNotificationsTest, WithoutAUserManagerTheAppsOwnTimerDelivers) {
    // The script exits with 1 here, so the probe fails and no units may be written that nobody
    // would run.
    FakeSystemd systemd(/*down=*/true);
    FreedesktopNotifications notifications(service, QDBusConnection::sessionBus(),
                                           scheduling(systemd.timers()));
    test::runTask(notifications.zonedSchedule(request(5), clock.currentTime().addSecs(30), "UTC"));
    test::runTask(notifications.reconcileSchedule());
    EXPECT_TRUE(systemd.calls().isEmpty());
    EXPECT_FALSE(systemd.hasUnits());
    // Thirty seconds is below the cap of one minute, so the timer is set to the alarm's full
    // remaining time.
    EXPECT_EQ(notifications.dueTimerInterval(), std::optional<std::chrono::milliseconds>(30s));
}

TEST(SystemdUserTimers, TheWrittenUnitsPassSystemdsOwnCheck) {
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    QTemporaryDir dir;
    // A real executable, at a path with a blank and a percent sign that the unit must quote.
    const QString folder = QDir(dir.path()).filePath("my apps 100%");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString executable = QDir(folder).filePath("vorlan");
    QFile script(executable);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // /bin/true takes the place of systemctl, so installing succeeds without changing the user's
    // real systemd.
    SystemdUserTimers timers(executable, "/bin/true", QDir(dir.path()).filePath("units"));
    // London goes back to UTC on the first date, so 04:49 there is 04:49 UTC. On the second date
    // summer time has begun, so 04:49 is 03:49 UTC.
    test::runTask(timers.install({QDateTime(QDate(2026, 10, 25), QTime(4, 49), QTimeZone("Europe/London")),
                                  QDateTime(QDate(2027, 3, 28), QTime(4, 49), QTimeZone("Europe/London"))}));
    QProcess verify;
    verify.start(analyze, {"verify", timers.timerPath(), timers.servicePath()});
    ASSERT_TRUE(verify.waitForFinished(60'000));
    const QString output = QString::fromUtf8(verify.readAllStandardOutput() + verify.readAllStandardError());
    // The check reads the unit files without starting them. It fails if the blank or the percent
    // sign in the path was quoted wrongly.
    EXPECT_EQ(verify.exitCode(), 0) << output.toStdString();
    // The calendar lines are the instants in UTC, one hour apart from the wall clock across the changes.
    QFile timer(timers.timerPath());
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    const QByteArray text = timer.readAll();
    EXPECT_TRUE(text.contains("OnCalendar=2026-10-25 04:49:00 UTC\nOnCalendar=2027-03-28 03:49:00 UTC\n"))
        << text.toStdString();
}

TEST(FreedesktopNotificationsLauncher, APayloadIsTheLaunchTapUntilTheAppAsksThenATap) {
    // No notification server is needed: these payloads come from the command line and not from a
    // popup.
    FreedesktopNotifications launched("org.vorlan.test.NobodyHere");
    QSignalSpy taps(&launched, &platform::LocalNotifications::tapped);
    launched.openFromLauncher("/library");
    // A later start's payload before the app has asked: the newest wish wins.
    launched.openFromLauncher("vorlan://surah/2");
    const auto launch = test::runTask(launched.launchDetails());
    ASSERT_TRUE(launch.has_value());
    EXPECT_EQ(launch->payload, "vorlan://surah/2");
    // No notification was tapped, so there is a payload but no id.
    EXPECT_FALSE(launch->id.has_value());
    EXPECT_EQ(taps.count(), 0);

    // Once launchDetails has been asked for, a new payload is reported through the tapped signal.
    // It arrives during the call, so the test need not wait.
    launched.openFromLauncher("/reciters");
    ASSERT_EQ(taps.count(), 1);
    EXPECT_EQ(taps[0][0].value<platform::NotificationResponse>().payload, "/reciters");
    // What launched the app stays what it was.
    EXPECT_EQ(test::runTask(launched.launchDetails())->payload, "vorlan://surah/2");
}

// The delivery mode on a bus of its own, as a user timer runs it.
class NotificationDeliveryTest : public ::testing::Test {
protected:
    // The server and the delivery use separate connections to the private bus, as two processes
    // would.
    void SetUp() override {
        ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
        connection = bus.connect();
        ASSERT_TRUE(server.serve(bus.connect(), "org.freedesktop.Notifications"));
        clock.setCurrentTime(QDateTime(QDate(2026, 3, 13), QTime(6, 0), QTimeZone::utc()));
        QFile script(QDir(dir.path()).filePath("vorlan"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Takes the place of the app's program: it appends the arguments it was started with to a
        // file, which opened() reads.
        script.write("#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/opened\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The tap wait limits how long a delivery stays for a click on its popup. Tests that expect no
    // popup pass 100 milliseconds, so that a wrong one would not hold them up for long.
    DeliveryOptions options(std::chrono::milliseconds tapWait = 5s) {
        DeliveryOptions o;
        o.scheduleFile = QDir(dir.path()).filePath("notification-schedule.json");
        o.appService = "com.tesk.vorlan";
        o.bus = connection;
        o.executable = QDir(dir.path()).filePath("vorlan");
        o.tapWait = tapWait;
        o.clock = &clock;
        return o;
    }
    // Writes the entry straight into the file, which allows a time in the past; the plug-in's own
    // scheduling would refuse it.
    void schedule(int id, QDateTime at) {
        NotificationSchedule(options().scheduleFile).transaction([&](QList<ScheduledNotification> &requests) {
            requests.append({request(id), at, "UTC", std::nullopt});
            return true;
        });
    }
    // False both for an alarm that has been delivered and for an id that is not in the file.
    bool pending(int id) {
        const auto all = NotificationSchedule(options().scheduleFile).read();
        return std::any_of(all.begin(), all.end(),
                           [&](const auto &s) { return s.request.id == id && s.isPending(); });
    }
    QString opened() const {
        QFile file(QDir(dir.path()).filePath("opened"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // Declared first and so destroyed last, after the connection and the server that use it.
    test::PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so an unnamed connection fills the place until
    // SetUp assigns the real one.
    QDBusConnection connection{QString()};
    FakeNotificationServer server;
    test::ManualClock clock;
    QTemporaryDir dir;
};

TEST_F(NotificationDeliveryTest, ShowsWhatIsDueAndOpensItsPayloadOnAClick) {
    schedule(1, clock.currentTime().addSecs(-5));
    schedule(2, clock.currentTime().addSecs(3600));
    // Starts at -1 so that a finished delivery, which gives 0, can be told from one still waiting.
    int status = -1;
    // The coroutine reads its captures through this lambda object, so the object is kept in a
    // named variable that lives until the delivery has ended.
    auto deliver = [&]() -> QCoro::Task<void> {
        QCoro::Task<int> delivering = deliverDueNotifications(options());
        status = co_await std::move(delivering);
    };
    auto running = deliver();
    ASSERT_TRUE(test::waitUntil([&] { return server.shown.size() == 1; }));
    // The alarm is marked delivered before the click, so a second run started now would not show
    // it again.
    EXPECT_FALSE(pending(1));
    EXPECT_TRUE(pending(2));
    server.click(server.nextId);
    ASSERT_TRUE(test::waitUntil([&] { return status == 0; }));
    // The delivery can end before the program it started has written its file, so this gets a wait
    // of its own.
    ASSERT_TRUE(test::waitUntil([&] { return !opened().isEmpty(); }));
    EXPECT_EQ(opened(), "--open /prayer-times");
    // Delivered once: a second firing finds nothing.
    EXPECT_EQ(test::runTask(deliverDueNotifications(options(100ms))), 0);
    EXPECT_EQ(server.shown.size(), 1);
}

TEST_F(NotificationDeliveryTest, LeavesItToARunningAppAndDropsWhatAWakeFoundLate) {
    schedule(1, clock.currentTime().addSecs(-60)); // a wake after suspend: a minute late
    // Exactly 60 seconds late is already too late: the alarm is dropped without a popup and still
    // marked as done.
    EXPECT_EQ(test::runTask(deliverDueNotifications(options(100ms))), 0);
    EXPECT_FALSE(pending(1));
    EXPECT_TRUE(server.shown.isEmpty());

    schedule(2, clock.currentTime());
    ASSERT_TRUE(connection.registerService("com.tesk.vorlan")); // a Vorlan runs
    EXPECT_EQ(test::runTask(deliverDueNotifications(options(100ms))), 0);
    // A running app is left to show the alarm itself, so the entry must stay pending and not be
    // marked here.
    EXPECT_TRUE(pending(2));
    EXPECT_TRUE(server.shown.isEmpty());
    // With the name released, the same alarm 2 can be used for the next step. It is due at exactly
    // the clock's time.
    connection.unregisterService("com.tesk.vorlan");

    // Dismissed without a click: nothing opens.
    int status = -1;
    auto deliver = [&]() -> QCoro::Task<void> {
        QCoro::Task<int> delivering = deliverDueNotifications(options());
        status = co_await std::move(delivering);
    };
    auto running = deliver();
    ASSERT_TRUE(test::waitUntil([&] { return server.shown.size() == 1; }));
    // Closing the popup also ends the wait for a click, and the run still counts as a success.
    server.close(server.nextId);
    ASSERT_TRUE(test::waitUntil([&] { return status == 0; }));
    EXPECT_TRUE(opened().isEmpty());
    // The delivery never took the app's name.
    EXPECT_FALSE(connection.interface()->isServiceRegistered("com.tesk.vorlan").value());
}

TEST_F(NotificationDeliveryTest, ARunThatFindsNothingToComeRemovesTheUnits) {
    FakeSystemd systemd;
    const std::shared_ptr<SystemdUserTimers> timers = systemd.timers();
    DeliveryOptions o = options(100ms);
    o.timers = timers;
    // Neither case has an alarm that is due. They differ only in whether one is still to come,
    // which decides if the timer is still needed.
    const struct {
        const char *name;
        std::optional<qint64> laterSeconds; // an alarm still to come, or none
        bool unitsStay;
    } cases[] = {{"one still to come", 3600, true}, {"none left", std::nullopt, false}};
    for (const auto &c : cases) {
        QFile::remove(o.scheduleFile);
        if (c.laterSeconds)
            schedule(7, clock.currentTime().addSecs(*c.laterSeconds));
        // Both cases start with the units in place, so their absence afterwards can come only from
        // the delivery.
        test::runTask(timers->install({clock.currentTime().addSecs(3600)}));
        // Installing makes systemctl calls of its own, which would otherwise be mixed with those
        // of the delivery.
        systemd.clearCalls();
        EXPECT_EQ(test::runTask(deliverDueNotifications(o)), 0) << c.name;
        EXPECT_EQ(systemd.hasUnits(), c.unitsStay) << c.name;
        EXPECT_EQ(systemd.calls().contains("systemctl --user disable --now vorlan-alarms.timer"),
                  !c.unitsStay)
            << c.name;
    }
}

} // namespace
} // namespace vorlan::plugins
