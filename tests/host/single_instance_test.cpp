/*
 * Covers how a start of the app finds one that is already running: the first owns a D-Bus name, a
 * later one passes its payload to that owner and leaves, and a start without a bus runs alone. The
 * tests climb from parsing the command line, through SingleInstance objects in one process, to the
 * real executable. A private bus stands in for the desktop's session bus, so a running app cannot
 * disturb the results.
 */
#include "app_process.h"
#include "host/single_instance.h"
#include "private_session_bus.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace vorlan::host {
namespace {

using namespace std::chrono_literals;

struct ArgumentsCase {
    const char *name;
    QStringList arguments;
    // nullopt means that no payload was given; an empty string is a payload of its own, as
    // "--open=" shows.
    std::optional<QString> payload;
};

class OpenPayloadTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(OpenPayloadTest, ReadsTheOpenOption) {
    EXPECT_EQ(openPayloadFromArguments(GetParam().arguments), GetParam().payload);
}

// The argument after "--open" is taken as its value whatever it looks like, so "--open --open"
// gives "--open". With several options the last one counts: "--open /a --open=/b" gives "/b".
INSTANTIATE_TEST_SUITE_P(
    Arguments, OpenPayloadTest,
    ::testing::Values(ArgumentsCase{"none", {"vorlan"}, std::nullopt},
                      ArgumentsCase{"separate", {"vorlan", "--open", "vorlan://surah/2"}, "vorlan://surah/2"},
                      ArgumentsCase{"joined", {"vorlan", "--open=/library"}, "/library"},
                      ArgumentsCase{"joined_empty", {"vorlan", "--open="}, ""},
                      ArgumentsCase{"without_value", {"vorlan", "--open"}, std::nullopt},
                      ArgumentsCase{"last_wins", {"vorlan", "--open", "/a", "--open=/b"}, "/b"},
                      ArgumentsCase{"value_like_an_option", {"vorlan", "--open", "--open"}, "--open"},
                      // argv[0] is the program, never an option
                      ArgumentsCase{"program_name", {"--open=/x"}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.isValid()) << bus.error().toStdString(); }

    // A later start runs on a thread of its own: its handover waits for an answer that this
    // thread's event loop gives on behalf of the first.
    SingleInstance::Role startElsewhere(const std::optional<QString> &payload, QString *error = nullptr,
                                        std::chrono::milliseconds bound = 5s) {
        QDBusConnection connection = bus.connect();
        // The callers expect HandedOver or Failed, so this starting value cannot pass for a result
        // if the thread never sets it.
        SingleInstance::Role role = SingleInstance::Role::Alone;
        QThread *thread = QThread::create([&] {
            SingleInstance later(connection, service);
            role = later.start(payload, bound);
            if (error)
                *error = later.error();
        });
        thread->start();
        // The wait is five seconds longer than the handover's own limit, so a start that runs into
        // that limit can still finish and report Failed.
        const bool done = test::waitUntil([&] { return thread->isFinished(); }, bound + 5s);
        EXPECT_TRUE(done);
        // Destroying a QThread that is still running aborts the program, so it is deleted only
        // once it has finished.
        if (done)
            delete thread;
        return role;
    }

    test::PrivateSessionBus bus;
    const QString service = QStringLiteral("com.tesk.vorlan");
};

struct HandoverCase {
    const char *name;
    std::optional<QString> payload;
    // The payloads that the first instance should announce through openRequested, in order; empty
    // when it is only activated.
    QStringList opened;
};

class HandoverTest : public SingleInstanceTest, public ::testing::WithParamInterface<HandoverCase> {};

TEST_P(HandoverTest, ALaterStartHandsOverToTheFirst) {
    SingleInstance first(bus.connect(), service);
    ASSERT_EQ(first.start(std::nullopt), SingleInstance::Role::First) << first.error().toStdString();
    // The spies are attached after the first has started, so they count only what the later start
    // causes.
    QSignalSpy activated(&first, &SingleInstance::activated);
    QSignalSpy opened(&first, &SingleInstance::openRequested);

    EXPECT_EQ(startElsewhere(GetParam().payload), SingleInstance::Role::HandedOver);
    // Exactly one activation per handover, with or without a payload.
    EXPECT_EQ(activated.count(), 1);
    QStringList payloads;
    for (const QList<QVariant> &call : opened)
        payloads << call.at(0).toString();
    EXPECT_EQ(payloads, GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(Payloads, HandoverTest,
                         ::testing::Values(HandoverCase{"without_payload", std::nullopt, {}},
                                           HandoverCase{
                                               "with_payload", "vorlan://surah/2", {"vorlan://surah/2"}},
                                           // empty is still a payload: the rule maps it to home
                                           HandoverCase{"empty_payload", "", {""}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, TheNameIsFreeAgainOnceTheFirstHasGone) {
    {
        // Leaving this scope destroys the instance and must release the name; otherwise the next
        // start would find an owner and could not become First.
        SingleInstance first(bus.connect(), service);
        ASSERT_EQ(first.start(std::nullopt), SingleInstance::Role::First);
    }
    SingleInstance next(bus.connect(), service);
    EXPECT_EQ(next.start(std::nullopt), SingleInstance::Role::First) << next.error().toStdString();
}

TEST_F(SingleInstanceTest, AnOwnerThatDoesNotAnswerFailsTheStartWithAReason) {
    // Something holds the name but serves nothing under it.
    QDBusConnection squatter = bus.connect();
    ASSERT_TRUE(squatter.registerService(service));
    QString error;
    // A bus with an unresponsive owner is Failed, not Alone, which is the role for having no bus.
    // The two-second limit keeps the test short.
    EXPECT_EQ(startElsewhere(QStringLiteral("/library"), &error, 2s), SingleInstance::Role::Failed);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SingleInstanceTest, WithoutASessionBusItRunsAlone) {
    SingleInstance alone(QDBusConnection::connectToBus(test::kNoBusAddress, "vorlan-test-no-bus"), service);
    EXPECT_EQ(alone.start(QStringLiteral("/library")), SingleInstance::Role::Alone);
    // Qt keeps a named connection in its own table until it is disconnected by name.
    QDBusConnection::disconnectFromBus("vorlan-test-no-bus");
}

// The real executable, twice on one private bus.
class ExecutableInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
        watcher = bus.connect();
    }
    // Owning the name is the sign that the first process has taken its role. A second process
    // started earlier could win the name instead.
    bool waitForOwner() {
        return test::waitUntil([&] { return test::nameOwned(watcher, SingleInstance::kService); }, 30s);
    }

    test::PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so an unconnected one holds the place until
    // SetUp assigns the real connection.
    QDBusConnection watcher{QString()};
};

TEST_F(ExecutableInstanceTest, ASecondStartHandsItsPayloadToTheRunningWindowAndExits) {
    test::AppProcess first(bus.address());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(waitForOwner()) << first.output().toStdString();

    struct Start {
        QStringList arguments;
        const char *opens; // nullptr: only brings the window to the front
    };
    // The three starts run one after another against the same first process. Their expected lines
    // differ, so output left from "/surah/2" cannot satisfy the wait for "/library".
    const Start starts[] = {
        {{"--open", "vorlan://surah/2"}, "[notif] tap opens /surah/2"},
        {{}, nullptr},
        {{"--open=/library"}, "[notif] tap opens /library"},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.arguments.join(' ').toStdString());
        test::AppProcess second(bus.address());
        ASSERT_TRUE(second.start(start.arguments));
        ASSERT_TRUE(second.waitForExit(30s)) << second.output().toStdString();
        EXPECT_FALSE(second.crashed()) << second.output().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.output().toStdString();
        EXPECT_TRUE(first.running()) << first.output().toStdString();
        if (start.opens) {
            // The second process may exit before the first has printed its line, so this waits for
            // the text instead of looking once.
            EXPECT_TRUE(first.waitForOutput(start.opens, 30s)) << first.output().toStdString();
        }
    }
    // After three handovers the name must still have an owner.
    EXPECT_TRUE(test::nameOwned(watcher, SingleInstance::kService));
}

TEST_F(ExecutableInstanceTest, AFirstStartOpensItsOwnPayloadAsTheLaunchTap) {
    test::AppProcess app(bus.address());
    ASSERT_TRUE(app.start({"--open", "vorlan://reciters"}));
    // With nobody to hand over to, the process handles its own payload and logs the same kind of
    // line as for a payload received from another start.
    EXPECT_TRUE(app.waitForOutput("[notif] tap opens /reciters", 30s)) << app.output().toStdString();
    EXPECT_TRUE(app.running());
}

} // namespace
} // namespace vorlan::host
