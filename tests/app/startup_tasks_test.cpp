/*
 * Runs the startup task table on a manual clock and checks when each task starts, which services
 * it calls and what a failure or time-out logs. The services are replaced by recording steps:
 * coroutines that note their name and start time, may sleep on the clock and may throw. Tests
 * either start the whole table and advance the clock, or run one entry's work directly. The log,
 * the started list and the finished list belong to the fixture, so tests that go through several
 * cases clear what they compare.
 */
#include "app/core/log.h"
#include "app/startup_tasks.h"
#include "manual_clock.h"
#include "task_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

class StartupTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        setLogSinkForTests([this](const QString &line) { log << line; });
    }
    void TearDown() override {
        // Delays not yet passed and slow steps still sleeping would never end once the clock goes,
        // and their work would never be freed.
        for (int second = 0; second < 60 && (clock.sleepers() > 0 || clock.alarms() > 0); ++second)
            clock.advance(std::chrono::seconds(1));
        // The loop gives up after 60 manual seconds, so work that never ends shows up as a failure
        // here and not as a hang.
        EXPECT_EQ(clock.sleepers(), 0);
        EXPECT_EQ(clock.alarms(), 0);
        setLogSinkForTests({});
    }

    // A step that records when it starts and then takes `takes` of manual time (or fails).
    std::function<QCoro::Task<void>()> step(const QString &name, std::chrono::milliseconds takes = 0ms,
                                            bool fails = false) {
        // The lambda only forwards: a coroutine lambda's captures die before the work ends.
        return [this, name, takes, fails] { return runStep(this, name, takes, fails); };
    }
    // The name is taken by value, so the coroutine frame keeps its own copy across the sleep. The
    // fixture is only pointed to and must outlive the step.
    static QCoro::Task<void> runStep(StartupTasksTest *self, QString name, std::chrono::milliseconds takes,
                                     bool fails) {
        self->started << qMakePair(name, self->clock.now.count());
        // A step of zero length does not suspend, so it finishes at the instant it starts and
        // leaves no sleeper on the clock.
        if (takes.count() > 0)
            co_await self->clock.sleep(takes);
        // Recorded before the throw, so a failing step counts as finished too; only one still
        // sleeping or never started is missing from the list.
        self->finished << name;
        if (fails)
            throw std::runtime_error((name + " broke").toStdString());
    }
    std::function<QCoro::Task<void>(ApiService *)>
    apiStep(const QString &name, std::chrono::milliseconds takes = 0ms, bool fails = false) {
        // The service pointer is dropped, which is why the tests can pass nullptr for it.
        auto inner = step(name, takes, fails);
        return [inner](ApiService *) { return inner(); };
    }

    StartupServices allQuick() {
        StartupServices s;
        s.initBackgroundAudio = step("audio");
        s.initializeBackgroundWorker = step("worker");
        s.requestPermissions = step("permission");
        s.startFirebasePush = apiStep("push");
        s.prewarmPrayerCalendar = step("prewarm");
        s.startPolling = apiStep("polling");
        s.syncPrayerNotifications = step("alarms");
        s.preloadRandomSurahs = apiStep("preload");
        return s;
    }

    test::ManualClock clock;
    QStringList log;
    QList<QPair<QString, qint64>> started;
    QStringList finished;
};

TEST_F(StartupTasksTest, TasksFireInDelayOrderAtTheirDelays) {
    startStartupTasks(allQuick(), nullptr, clock);
    EXPECT_TRUE(started.isEmpty());
    clock.advance(4000ms);
    // Prewarm, polling and alarms share 2600 ms because they are one task's chain; with steps of
    // zero length they follow one another at the same instant. The clock runs to 4000 ms, past the
    // last delay of 3600.
    const QList<QPair<QString, qint64>> expected = {
        {"audio", 700},    {"worker", 1200},  {"permission", 1600}, {"push", 2000},
        {"prewarm", 2600}, {"polling", 2600}, {"alarms", 2600},     {"preload", 3600},
    };
    EXPECT_EQ(started, expected);
    EXPECT_TRUE(log.isEmpty()) << log.join("\n").toStdString();
}

TEST_F(StartupTasksTest, EachEntryOfTheTableRunsItsOwnWork) {
    const QMap<QString, QStringList> expected = {
        {"background audio init", {"audio"}},
        {"background worker init", {"worker"}},
        {"notification permission request", {"permission"}},
        {"notification polling", {"prewarm", "polling", "alarms"}},
        {"firebase push init", {"push"}},
        {"startup preload", {"preload"}},
    };
    // Equal sizes make an entry added to the table fail until its expected work is listed here. A
    // renamed entry fails as well, since value() gives an empty list for an unknown name.
    ASSERT_EQ(kStartupTasks.size(), static_cast<size_t>(expected.size()));
    for (const StartupTaskSpec &spec : kStartupTasks) {
        SCOPED_TRACE(spec.name);
        started.clear();
        // The work is called directly, so the entry's delay plays no part and only the steps and
        // their order are checked.
        test::runTask(spec.work(allQuick(), nullptr, clock));
        QStringList names;
        for (const auto &[name, at] : std::as_const(started))
            names << name;
        EXPECT_EQ(names, expected.value(QString::fromLatin1(spec.name)));
    }
    EXPECT_TRUE(log.isEmpty()) << log.join("\n").toStdString();
}

TEST_F(StartupTasksTest, AFailureWritesOneLineAndLeavesTheOthersAlone) {
    StartupServices s = allQuick();
    s.startFirebasePush = apiStep("push", 0ms, true);
    startStartupTasks(s, nullptr, clock);
    clock.advance(4000ms);
    // The push fails at 2000 ms, and the preload due at 3600 ms still finishes, so one failure
    // does not end the tasks that follow.
    EXPECT_EQ(log, QStringList{"[startup] firebase push init failed; app remains usable: push broke"});
    EXPECT_TRUE(finished.contains("preload"));
}

TEST_F(StartupTasksTest, ASlowPrewarmStopsThePollingChainWithOneTimeOutLine) {
    StartupServices s = allQuick();
    s.prewarmPrayerCalendar = step("prewarm", 20s);
    startStartupTasks(s, nullptr, clock);
    // The chain starts at 2600 ms and the prewarm may take 12 s, so 14700 ms is just past its
    // limit. The 20 s step itself ends at 22600 ms, which the further 10 s below pass.
    clock.advance(2600ms + 12s + 100ms);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("[startup] notification polling failed; app remains usable: "))
        << log[0].toStdString();
    EXPECT_FALSE(finished.contains("polling"));
    // The bounded work was not cancelled: it finishes later, and nothing more is written.
    clock.advance(10s);
    EXPECT_TRUE(finished.contains("prewarm"));
    EXPECT_FALSE(finished.contains("polling"));
    EXPECT_EQ(log.size(), 1);
}

TEST_F(StartupTasksTest, EachBoundIsItsOwn) {
    struct Case {
        const char *which;
        std::chrono::milliseconds takes;
        bool timesOut;
        const char *task;
    };
    // The pairs lie 100 ms on either side of a limit: 5 s for the worker and 8 s for the push.
    // Polling and alarms are steps of one task, so both report under "notification polling", each
    // with its own limit. The permission request may take a minute without a time-out, since it
    // waits for a person.
    const Case cases[] = {
        {"worker", 4900ms, false, "background worker init"},
        {"worker", 5100ms, true, "background worker init"},
        {"push", 7900ms, false, "firebase push init"},
        {"push", 8100ms, true, "firebase push init"},
        {"polling", 8100ms, true, "notification polling"},
        {"alarms", 12100ms, true, "notification polling"},
        {"preload", 8100ms, true, "startup preload"},
        {"permission", 60s, false, "notification permission request"},
    };
    for (const Case &c : cases) {
        // All cases share one fixture and one running clock, so the records of the case before
        // must go first.
        log.clear();
        started.clear();
        finished.clear();
        StartupServices s = allQuick();
        const QString which = QString::fromLatin1(c.which);
        if (which == "worker")
            s.initializeBackgroundWorker = step(which, c.takes);
        else if (which == "push")
            s.startFirebasePush = apiStep(which, c.takes);
        else if (which == "polling")
            s.startPolling = apiStep(which, c.takes);
        else if (which == "alarms")
            s.syncPrayerNotifications = step(which, c.takes);
        else if (which == "preload")
            s.preloadRandomSurahs = apiStep(which, c.takes);
        else
            s.requestPermissions = step(which, c.takes);
        startStartupTasks(s, nullptr, clock);
        // 80 s cover the longest case, a delay of 1.6 s and a step of 60 s, so no work runs on
        // into the next case.
        clock.advance(80s, 100ms);
        const QString prefix = QStringLiteral("[startup] %1 failed; app remains usable: ").arg(c.task);
        if (c.timesOut) {
            ASSERT_EQ(log.size(), 1) << c.which << " " << c.takes.count();
            EXPECT_TRUE(log[0].startsWith(prefix)) << log[0].toStdString();
        } else {
            EXPECT_TRUE(log.isEmpty()) << c.which << " " << log.join("\n").toStdString();
        }
    }
}

TEST_F(StartupTasksTest, BackgroundAudioWritesItsOwnLinesOnly) {
    StartupServices slow = allQuick();
    slow.initBackgroundAudio = step("audio", 6s);
    startStartupTasks(slow, nullptr, clock);
    // The audio step starts at 700 ms and would end at 6700 ms, so the clock also passes its late
    // finish, which must add no second line.
    clock.advance(8s);
    EXPECT_EQ(log, QStringList{"[startup] background audio service init timed out; continuing app launch."});

    log.clear();
    StartupServices broken = allQuick();
    broken.initBackgroundAudio = step("audio", 0ms, true);
    startStartupTasks(broken, nullptr, clock);
    // One second passes the audio delay of 700 ms but not the next one at 1200 ms; TearDown lets
    // the remaining tasks run out.
    clock.advance(1s);
    EXPECT_EQ(log, QStringList{
                       "[startup] background audio service init failed; continuing app launch: audio broke"});
}

} // namespace
} // namespace vorlan
