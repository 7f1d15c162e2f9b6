/*
 * Checks that plug-ins are released in reverse order of registration, and while Qt's application
 * object and the session bus still exist. A small recording object reports the conditions at its
 * own destruction, into a list or on standard output. The first test ends a PluginLifetime by
 * leaving its scope. The second starts this same test program as a child, which registers real
 * plug-ins between two recorders and calls exit() from its event loop. The parent then judges the
 * child by its exit code and by the release lines it printed.
 */
#include "host/plugin_lifetime.h"
#include "host/plugins/mpris_media_session.h"
#include "host/plugins/qt_sqlite_databases.h"
#include "host/plugins/sqlite_preference_store.h"
#include "platform/plugin_kinds.h"
#include "private_session_bus.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace vorlan::host {
namespace {

using namespace std::chrono_literals;

// Notes its release, and whether Qt's application object and session bus still stood then.
class Recorder : public QObject {
public:
    // The list is borrowed, not owned, and must outlive the recorder. It may be null, in which
    // case the release is reported on standard output alone.
    Recorder(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {
        // As the native plug-ins do, reach the bus while being made.
        m_connected = QDBusConnection::sessionBus().isConnected();
    }
    ~Recorder() override {
        const bool app = QCoreApplication::instance() != nullptr;
        // The stored flag is tested first, so a recorder that had no bus when it was made does not
        // ask for one for the first time during shutdown. Both flags print as 1 or 0.
        const bool bus = m_connected && QDBusConnection::sessionBus().isConnected();
        const QString line = QStringLiteral("released %1 app=%2 bus=%3").arg(m_name).arg(app).arg(bus);
        if (m_log)
            *m_log << line;
        // At exit nothing else outlives the release: the line goes straight out.
        std::fprintf(stdout, "%s\n", qPrintable(line));
        // Flushed at once so that the line reaches the parent's pipe even if the process dies
        // later in its shutdown.
        std::fflush(stdout);
    }

private:
    QString m_name;
    QStringList *m_log;
    bool m_connected = false;
};

// The registry and the log are declared outside the inner block because both are read after the
// lifetime object is gone, and the recorders write to the log as they die.
TEST(PluginLifetime, ReleasesInReverseOrderOfRegistrationWhenItGoes) {
    platform::PluginRegistry registry;
    QStringList log;
    {
        PluginLifetime lifetime(registry);
        for (const char *name : {"first", "second", "third"})
            registry.registerPlugin(name, std::make_unique<Recorder>(name, &log));
        // Holding must not release anything yet; the empty log checked next shows that the release
        // comes from the end of the block.
        lifetime.holdUntilExit();
        EXPECT_TRUE(log.isEmpty());
    }
    EXPECT_EQ(log.size(), 3);
    for (qsizetype i = 0; i < log.size(); ++i)
        EXPECT_TRUE(
            log[i].startsWith(QStringLiteral("released ") + QStringList{"third", "second", "first"}[i]))
            << log[i].toStdString();
    // The registry has to drop its keys along with the objects, so that a later lookup cannot find
    // a released plug-in.
    EXPECT_TRUE(registry.keys().isEmpty());
}

// This variable does two jobs: when it is set the process knows it is the child, and its value is
// the temporary folder the child's plug-ins write to.
constexpr char kExitChild[] = "VORLAN_EXIT_FROM_LOOP_CHILD";

// Qt's X11 backend leaves with exit() from inside the event loop when the display goes; this
// child does the same with the real D-Bus and SQLite plug-ins registered on a private bus.
TEST(PluginLifetime, AnExitFromTheEventLoopReleasesThePlugInsWhileQtStillStands) {
    if (!qEnvironmentVariableIsEmpty(kExitChild))
        GTEST_SKIP() << "runs in the parent only";
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    test::TempDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kExitChild, dir.path());
    // Replaces the inherited address, so the child's sessionBus() connects to the private bus and
    // not to the user's own.
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    child.setProcessEnvironment(env);
    // The filter limits the child to the one test made for it; without it the child would run the
    // whole suite.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PluginLifetimeChild.*"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(60000);
    // A hung child is killed first and its output read afterwards, so the failure message can show
    // how far it got.
    if (!finished)
        child.kill();
    const QString output =
        QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    ASSERT_TRUE(finished) << "the child hung on its way out\n" << output.toStdString();
    // A crash while plug-ins are being released ends the child abnormally and fails here. Code 3
    // then proves that the child left through the timer's exit() and not through the test
    // framework's ordinary return.
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 3) << output.toStdString();
    QStringList released;
    // The test framework prints to the same stream, so the release lines are picked out by their
    // prefix.
    for (const QString &line : output.split('\n')) {
        if (line.startsWith("released "))
            released << line;
    }
    // The two recorders bracket the real plug-ins. The one registered last reports first and the
    // one registered first reports last, so Qt and the bus were still there on both sides of the
    // plug-ins' release.
    EXPECT_EQ(released, (QStringList{"released last app=1 bus=1", "released first app=1 bus=1"}))
        << output.toStdString();
}

TEST(PluginLifetimeChild, ExitsFromTheEventLoop) {
    const QString dir = qEnvironmentVariable(kExitChild);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs in the child that the test above starts";
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    auto &registry = platform::PluginRegistry::instance();
    // The child uses the process-wide registry, so whatever it may already hold is cleared before
    // the order under test is built up.
    registry.clear();
    // Not destroyed: exit() leaves the stack as it is, as it does main's.
    auto *lifetime = new PluginLifetime(registry);
    registry.registerPlugin("first", std::make_unique<Recorder>("first", nullptr));
    auto databases = std::make_unique<plugins::QtSqliteDatabases>();
    // Raw pointers are taken before ownership moves into the registry: one is handed to the media
    // session, the other is needed later to configure it.
    auto *sqlite = databases.get();
    auto session =
        std::make_unique<plugins::MprisMediaSession>(QStringLiteral("org.mpris.MediaPlayer2.vorlan"),
                                                     QDBusConnection::sessionBus(), dir + "/cache", sqlite);
    auto *mpris = session.get();
    registry.registerPlugin(platform::keys::kMediaSession, std::move(session));
    QString error;
    registry.registerPlugin(platform::keys::kPreferenceStore,
                            plugins::SqlitePreferenceStore::open(dir + "/prefs.sqlite", &error));
    registry.registerPlugin(platform::keys::kSqlite, std::move(databases));
    registry.registerPlugin("last", std::make_unique<Recorder>("last", nullptr));
    lifetime->holdUntilExit();
    // The session takes its bus name, as at start-up.
    test::runTask(mpris->configure({}));

    // A zero timer fires once the loop below is running, so exit() is called from inside event
    // dispatch, which is the situation under test.
    QTimer::singleShot(0, [] { std::exit(3); });
    QEventLoop loop;
    loop.exec();
    // Reached only if the loop ends without the process having exited.
    FAIL() << "exit() returned";
}

} // namespace
} // namespace vorlan::host
