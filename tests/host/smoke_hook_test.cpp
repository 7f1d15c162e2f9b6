/*
 * Checks that a smoke hook installed on a window acts once, even when two frames are swapped
 * before the event loop runs. The parent suite starts this same program again with a flag in the
 * environment and a filter that picks one child case by name. The child emits the frame signal
 * from a second thread, then runs the event loop again and again until a run passes with no quit.
 * Both suites are built from one case table, so the parent's filter finds a child test of the same
 * name.
 */
#include "host/smoke_hook.h"

#include "temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorlan::test {
namespace {

constexpr const char *kChildFlag = "VORLAN_SMOKE_HOOK_CHILD";
// Differs from the 0 expected of the hook's quit, so the loop can tell its own timer from the
// hook.
constexpr int kQuietCode = 42;

int smokeLines = 0;
QtMessageHandler consoleHandler = nullptr;

void countSmokeLines(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.startsWith(QLatin1String("[smoke]")))
        ++smokeLines;
    // Forwarding keeps the messages in the output that the parent prints when a check fails.
    consoleHandler(type, context, message);
}

struct HookCase {
    const char *name;
    bool firstFrame; // the first frame's time instead of a screenshot
    bool memory;     // the peak and current resident size instead of a screenshot
};

void PrintTo(const HookCase &c, std::ostream *out) {
    *out << c.name;
}

// The names become test name suffixes and part of the parent's filter, so they must be unique and
// made of letters, digits and underscores.
const HookCase kHookCases[] = {{"screenshot", false, false},
                               {"first_frame", true, false},
                               {"memory", false, true},
                               {"first_frame_and_memory", true, true}};

// "VmHWM: <n> kB" then "VmRSS: <n> kB", the peak no smaller than the current size.
void expectMemoryReport(const QString &path) {
    QFile report(path);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // Trimming drops the final newline, which would otherwise add an empty third element.
    const QList<QByteArray> lines = report.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    qint64 sizes[2] = {};
    const char *names[2] = {"VmHWM:", "VmRSS:"};
    for (int i = 0; i < 2; ++i) {
        // Splits at each single space: "VmRSS: 2048 kB" gives three words, while padded columns
        // would give more and fail the size check.
        const QList<QByteArray> words = lines[i].split(' ');
        ASSERT_EQ(words.size(), 3) << lines[i].toStdString();
        EXPECT_EQ(words[0], names[i]);
        EXPECT_EQ(words[2], "kB");
        bool number = false;
        sizes[i] = words[1].toLongLong(&number);
        EXPECT_TRUE(number && sizes[i] > 0) << lines[i].toStdString();
    }
    EXPECT_GE(sizes[0], sizes[1]);
}

// The hook quits the application: only a process of its own can watch that, so each case runs again
// in a child process of this program.
class SmokeHookChild : public ::testing::TestWithParam<HookCase> {};

TEST_P(SmokeHookChild, ActsOnceOnFramesSwappedTogetherOnTheRenderThread) {
    // Without the flag the case skips, so a plain run of the whole program does not have its event
    // loop quit by the hook.
    if (qEnvironmentVariableIsEmpty(kChildFlag))
        GTEST_SKIP() << "runs in the child process of SmokeHook";
    TempDir dir;
    const QString shot = dir.file("shot.png");
    const QString firstFrame = dir.file("first-frame");
    const QString memory = dir.file("memory");
    // The screenshot path is set in every mode, so a missing screenshot in the report modes comes
    // from the mode and not from a missing path.
    qputenv("VORLAN_SMOKE_SCREENSHOT", shot.toLocal8Bit());
    qputenv("VORLAN_SMOKE_SETTLE_MS", "50");
    if (GetParam().firstFrame)
        qputenv("VORLAN_SMOKE_FIRST_FRAME", firstFrame.toLocal8Bit());
    if (GetParam().memory)
        qputenv("VORLAN_SMOKE_MEMORY", memory.toLocal8Bit());
    consoleHandler = qInstallMessageHandler(countSmokeLines);

    QQuickWindow window;
    window.resize(64, 64);
    vorlan::host::installSmokeHook(window);
    // As the threaded render loop does: two frames swapped before the GUI thread gets to either.
    const auto before = std::chrono::steady_clock::now();
    std::thread renderer([&window] {
        Q_EMIT window.frameSwapped();
        Q_EMIT window.frameSwapped();
    });
    // Joining first makes the two clock readings enclose both swaps.
    renderer.join();
    const auto after = std::chrono::steady_clock::now();

    // Each quit ends one run of the event loop; a run that nothing quits ends on its own.
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, [] { QCoreApplication::exit(kQuietCode); });
    int quits = 0;
    // The first run allows 30 s for the hook to act, later ones 1 s for a surplus quit. A hook
    // that quits once gives code 0, then 42 a second later, and quits ends at 1; one that does
    // nothing gives 42 at once and quits stays 0.
    for (auto wait = std::chrono::seconds(30);; wait = std::chrono::seconds(1)) {
        quiet.start(wait);
        const int code = QCoreApplication::exec();
        if (code == kQuietCode)
            break;
        ++quits;
        EXPECT_EQ(code, 0);
    }
    qInstallMessageHandler(consoleHandler);

    EXPECT_EQ(quits, 1);
    if (GetParam().memory)
        expectMemoryReport(memory);
    else
        EXPECT_FALSE(QFile::exists(memory));
    // With both flags set the next branch applies, so that case needs the memory report above and
    // the first frame's time as well.
    if (GetParam().memory && !GetParam().firstFrame) {
        EXPECT_EQ(smokeLines, 0);
        EXPECT_FALSE(QFile::exists(shot)) << "no screenshot when the memory is reported";
        EXPECT_FALSE(QFile::exists(firstFrame));
    } else if (GetParam().firstFrame) {
        EXPECT_EQ(smokeLines, 0);
        EXPECT_FALSE(QFile::exists(shot)) << "no screenshot when the first frame is reported";
        QFile report(firstFrame);
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        bool number = false;
        const qint64 at = report.readAll().trimmed().toLongLong(&number);
        ASSERT_TRUE(number);
        // The reported number is compared as nanoseconds of the steady clock, so a wall clock time
        // would fall outside the bounds.
        EXPECT_GE(at, std::chrono::nanoseconds(before.time_since_epoch()).count());
        EXPECT_LE(at, std::chrono::nanoseconds(after.time_since_epoch()).count());
    } else {
        EXPECT_EQ(smokeLines, 1) << "one screenshot";
        EXPECT_TRUE(QFile::exists(shot));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SmokeHookChild, ::testing::ValuesIn(kHookCases),
                         [](const auto &info) { return std::string(info.param.name); });

class SmokeHook : public ::testing::TestWithParam<HookCase> {};

TEST_P(SmokeHook, ActsOnceOnFramesSwappedTogetherOnTheRenderThread) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFlag), "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A filter must match the full test name, so "/first_frame" does not also select
    // "first_frame_and_memory", and "/memory" needs the slash right before it.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Modes/SmokeHookChild.*/") + QLatin1String(GetParam().name)});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    const bool finished = child.waitForFinished(90000);
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // A skipped test or a filter that matches nothing also exits with 0, so the count of passed
    // tests is what proves that the case ran.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Modes, SmokeHook, ::testing::ValuesIn(kHookCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorlan::test
