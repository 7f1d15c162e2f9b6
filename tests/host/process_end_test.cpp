#include "app_process.h"
#include "private_session_bus.h"

#include "app/core/files.h"
#include "host/single_instance.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>

namespace vorlan::test {
namespace {

using namespace std::chrono_literals;

struct SignalCase {
    const char *name;
    int number;
};

class EndOnSignal : public ::testing::TestWithParam<SignalCase> {};

// What the desktop sends at logout, Ctrl+C in a terminal and a closed terminal: each ends the app as
// closing its window does, with its bus name given back and status 0.
TEST_P(EndOnSignal, EndsTheAppAsClosingItsWindowDoes) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    QDBusConnection watcher = bus.connect();
    AppProcess app(bus.address());
    ASSERT_TRUE(app.start());
    const QString service = QString::fromLatin1(host::SingleInstance::kService);
    ASSERT_TRUE(waitUntil([&] { return nameOwned(watcher, service); }, 60s)) << app.output().toStdString();

    ASSERT_EQ(::kill(pid_t(app.pid()), GetParam().number), 0);
    ASSERT_TRUE(app.waitForExit(60s)) << app.output().toStdString();
    const std::string output = app.output().toStdString();
    EXPECT_FALSE(app.crashed()) << output;
    EXPECT_EQ(app.exitCode(), 0) << output;
    EXPECT_TRUE(
        app.output().contains(QStringLiteral("[startup] ending on signal ") + QLatin1String(GetParam().name)))
        << output;
    EXPECT_FALSE(nameOwned(watcher, service));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndOnSignal,
                         ::testing::Values(SignalCase{"TERM", SIGTERM}, SignalCase{"INT", SIGINT},
                                           SignalCase{"HUP", SIGHUP}),
                         [](const auto &info) { return std::string(info.param.name); });

// A download cut off by kill -9 leaves its partial file beside the recording; the next start
// removes it, unless another process of the app still runs and may be writing it.
TEST(PartialFiles, TheNextStartRemovesThoseOfAKilledRunButNotOfALiveOne) {
    for (const bool anotherRuns : {false, true}) {
        SCOPED_TRACE(anotherRuns ? "another process of the app runs" : "alone");
        AppProcess app(kNoBusAddress);
        const QString audio = app.home(QStringLiteral("data/Vorlan/Vorlan/vorlan_cache/audio"));
        ASSERT_TRUE(QDir().mkpath(audio));
        const QString partial = QDir(audio).filePath(QStringLiteral(".0123abcd.wav.X272na"));
        const QString recording = QDir(audio).filePath(QStringLiteral("0123abcd.wav"));
        for (const QString &path : {partial, recording}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        std::optional<StoreLock> other;
        if (anotherRuns)
            other.emplace(app.home(QStringLiteral("data/Vorlan/Vorlan/.stores.lock")));
        app.setEnvironment("VORLAN_SMOKE_SCREENSHOT", app.home(QStringLiteral("shot.png")));
        app.setEnvironment("VORLAN_SMOKE_SETTLE_MS", "0");
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.waitForExit(60s)) << app.output().toStdString();
        EXPECT_EQ(app.exitCode(), 0) << app.output().toStdString();
        EXPECT_EQ(QFile::exists(partial), anotherRuns) << app.output().toStdString();
        EXPECT_TRUE(QFile::exists(recording));
    }
}

} // namespace
} // namespace vorlan::test
