/*
 * Starts the app with its data, cache and config folders on a small mounted file system that is
 * full or read-only, and checks that it runs, warns once and leaves saved data intact. SetUp has
 * to mount first, save a preference and a reading next, and only then block further writes. The
 * test follows the app through a JSON state file kept outside that mount, ends it with a signal
 * and reads the saved data back while the mount is still in place. TearDown then takes the mounts
 * away.
 */
#include "app_process.h"

#include "host/plugins/sqlite_preference_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <csignal>

namespace vorlan::test {
namespace {

using namespace std::chrono_literals;

// Returns an empty string on success and a reason otherwise. The " (failed)" suffix keeps the
// result non-empty even when the tool printed nothing; a program that cannot be started reports
// "did not finish".
QString run(const QString &program, const QStringList &arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000))
        return QStringLiteral("did not finish");
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString::fromLocal8Bit(tool.readAll()).trimmed() + QStringLiteral(" (failed)");
    return {};
}

enum class Home { Full, ReadOnly };

struct HomeCase {
    const char *name;
    Home home;
};

// The app's folders on a small file system of the test's own, which is then filled up or made
// read-only, with a preference and a reading saved before.
class UnwritableHome : public ::testing::TestWithParam<HomeCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_home));
        const QString refused =
            run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=4m"), QStringLiteral("tmpfs"), m_home});
        // Mounting needs privileges the test may not have, so a refusal skips the case instead of
        // failing it.
        if (!refused.isEmpty())
            GTEST_SKIP() << "no file system of the test's own can be mounted here: " << refused.toStdString();
        m_mounted = true;

        // The same folders the app will use, since XDG_DATA_HOME is later set to "data" under this
        // home.
        ASSERT_TRUE(QDir().mkpath(path("data/Vorlan/Vorlan/vorlan_cache/readings")));
        {
            // The inner scope lets go of the store before the file system stops taking writes.
            QString error;
            auto store =
                plugins::SqlitePreferenceStore::open(path("data/Vorlan/Vorlan/preferences.sqlite"), &error);
            ASSERT_TRUE(store) << error.toStdString();
            ASSERT_TRUE(
                runTask(store->setString(QStringLiteral("vorlan_theme_mode"), QStringLiteral("dark"))));
        }
        QFile reading(path("data/Vorlan/Vorlan/vorlan_cache/readings/kept.json"));
        ASSERT_TRUE(reading.open(QIODevice::WriteOnly));
        reading.write(kReading);
        // Closing writes out what is buffered; after the filler there might be no room left for
        // it.
        reading.close();

        if (GetParam().home == Home::Full) {
            QFile filler(path("filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            // The mount is limited to 4 MiB, so 64 KiB blocks run out after 64 at the latest. The
            // flush makes a lack of space show at once rather than stay hidden in the buffer.
            const QByteArray block(64 * 1024, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        } else {
            // The order matters: a bind remount changes the flags of an existing bind mount, so
            // the folder is first bound onto itself and then turned read-only.
            for (const QStringList &arguments :
                 {QStringList{QStringLiteral("--bind"), m_home, m_home},
                  QStringList{QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m_home}}) {
                const QString failed = run(QStringLiteral("mount"), arguments);
                ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
                ++m_readOnlyLayers;
            }
        }
    }
    // Also runs after a skip or a fatal failure in SetUp, hence the counters: with nothing mounted
    // the loop does nothing. The lazy unmount works even if a file there is still open.
    void TearDown() override {
        for (int layer = 0; layer < m_readOnlyLayers + (m_mounted ? 1 : 0); ++layer)
            run(QStringLiteral("umount"), {QStringLiteral("-l"), m_home});
    }

    QString path(const char *relative) const { return QDir(m_home).filePath(QLatin1String(relative)); }

    // A missing or unparsable file gives an empty object, which the wait for the shell reads as
    // not there yet.
    QJsonObject harnessState() const {
        QFile file(m_scratch.filePath(QStringLiteral("harness/state.json")));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

    static inline const QByteArray kReading = R"({"surah":1,"verses":[]})";
    QTemporaryDir m_scratch;
    // Built from m_scratch, which must therefore stay declared before it.
    QString m_home = m_scratch.filePath(QStringLiteral("home"));
    bool m_mounted = false;
    int m_readOnlyLayers = 0;
};

TEST_P(UnwritableHome, TheAppStartsWorksSaysOnceThatNothingCanBeSavedAndKeepsWhatWasSaved) {
    VirtualDisplay display(QSize(1280, 800));
    ASSERT_TRUE(display.isValid()) << display.error().toStdString();
    AppProcess app(kNoBusAddress, display.name());
    // "data" becomes XDG_DATA_HOME and points to the data folder under the mounted home.
    for (const char *folder : {"data", "cache", "config"})
        app.setEnvironment(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(folder).toUpper()),
                           path(folder));
    app.setEnvironment("HOME", m_home);
    // Beside the home and not in it, so the state can still be written when the home cannot.
    QDir().mkpath(m_scratch.filePath(QStringLiteral("harness")));
    app.setEnvironment("VORLAN_HARNESS_DIR", m_scratch.filePath(QStringLiteral("harness")));
    app.setEnvironment("VORLAN_HARNESS_ITEMS", "storageMessage,dock");
    ASSERT_TRUE(app.start());

    // The shell past its intro, with the message on screen: the window draws and answers.
    const bool shown = waitUntil(
        [&] {
            const QJsonObject state = harnessState();
            const QJsonObject items = state.value(QStringLiteral("items")).toObject();
            // A missing "intro" key counts as the intro still running.
            return !state.value(QStringLiteral("intro")).toBool(true) &&
                   items.contains(QStringLiteral("storageMessage")) && items.contains(QStringLiteral("dock"));
        },
        90s);
    ASSERT_TRUE(shown) << app.output().toStdString();
    // Frames on until the message goes by itself, drawn with the shaders compiled since.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !harnessState()
                        .value(QStringLiteral("items"))
                        .toObject()
                        .contains(QStringLiteral("storageMessage"));
        },
        60s))
        << app.output().toStdString();
    EXPECT_TRUE(app.running()) << app.output().toStdString();

    // SIGTERM would kill a process that does not handle it, so exit code 0 without a crash shows
    // an orderly shutdown.
    ASSERT_EQ(::kill(pid_t(app.pid()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForExit(60s)) << app.output().toStdString();
    const QString output = app.output();
    EXPECT_FALSE(app.crashed()) << output.toStdString();
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("[storage] nothing can be saved")), 1) << output.toStdString();

    QFile reading(path("data/Vorlan/Vorlan/vorlan_cache/readings/kept.json"));
    ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
    EXPECT_EQ(reading.readAll(), kReading);
    QString error;
    // Opening the store must succeed here too, with the file system still full or read-only.
    auto store = plugins::SqlitePreferenceStore::open(path("data/Vorlan/Vorlan/preferences.sqlite"), &error);
    ASSERT_TRUE(store) << error.toStdString();
    EXPECT_EQ(store->getString(QStringLiteral("vorlan_theme_mode")), QStringLiteral("dark"));
}

INSTANTIATE_TEST_SUITE_P(Homes, UnwritableHome,
                         ::testing::Values(HomeCase{"full", Home::Full},
                                           HomeCase{"read_only", Home::ReadOnly}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorlan::test
