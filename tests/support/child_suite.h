#pragma once

#include "private_session_bus.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

namespace vorlan::test {

// What a second run of this test program reported.
struct ChildSuiteRun {
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = 0;
    QString output;
    QString error; // set when the run could not start at all
};

// Runs the suites matching `filter` again in a second process of this program, on `platform`
// and a session bus of its own, with `childFlag` set so that they know where they run. A window
// test does this so that an X crash reports as one failure; a test of what a process loads, so
// that other tests have not loaded it. `ownDisplay` starts the process under xvfb-run where it
// exists, for tests that need the window to stay the active one.
inline ChildSuiteRun runChildSuite(const char *childFlag, const QString &filter, bool ownDisplay = false,
                                   const char *platform = "xcb") {
    ChildSuiteRun run;
    PrivateSessionBus bus;
    if (!bus.isValid()) {
        run.error = bus.error();
        return run;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    env.insert("QT_QPA_PLATFORM", QString::fromLatin1(platform));
    env.insert(QString::fromLatin1(childFlag), "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList command{QCoreApplication::applicationFilePath(),
                              QStringLiteral("--gtest_filter=") + filter};
    const QString xvfbRun = ownDisplay ? QStandardPaths::findExecutable("xvfb-run") : QString();
    if (xvfbRun.isEmpty())
        child.start(command.first(), command.mid(1));
    else
        child.start(xvfbRun, QStringList{"-a", "-s", "-screen 0 1280x1024x24"} + command);
    if (!child.waitForStarted(10000)) {
        run.error = child.errorString();
        return run;
    }
    run.finished = child.waitForFinished(int(waitBound(std::chrono::seconds(100)).count()));
    if (!run.finished)
        child.kill();
    run.exitStatus = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = QString::fromLocal8Bit(child.readAll());
    return run;
}

// Whether the run ended normally with every suite passed and none skipped, and with `tests` passed
// when given.
inline ::testing::AssertionResult childSuitePassed(const ChildSuiteRun &run, int tests = 0) {
    const std::string output = run.output.toStdString();
    if (!run.error.isEmpty())
        return ::testing::AssertionFailure() << "the child could not start: " << run.error.toStdString();
    if (!run.finished)
        return ::testing::AssertionFailure() << "the child did not finish\n" << output;
    if (run.exitStatus != QProcess::NormalExit)
        return ::testing::AssertionFailure() << "the child crashed with signal " << run.exitCode << "\n"
                                             << output;
    if (run.exitCode != 0)
        return ::testing::AssertionFailure() << "the child failed\n" << output;
    if (run.output.contains(QLatin1String("[  SKIPPED ]")))
        return ::testing::AssertionFailure() << "the child skipped tests\n" << output;
    if (tests > 0 && !run.output.contains(QStringLiteral("[  PASSED  ] %1 test").arg(tests)))
        return ::testing::AssertionFailure() << "the child did not pass " << tests << " tests\n" << output;
    return ::testing::AssertionSuccess();
}

// Whether the child left "<dir>/<shot>-<theme>.png" for every shot in both themes.
template <typename Shots>
inline ::testing::AssertionResult shotsInBothThemes(const QString &dir, const Shots &shots) {
    QStringList missing;
    for (const char *theme : {"light", "dark"})
        for (const char *shot : shots) {
            const QString file =
                QStringLiteral("%1/%2-%3.png").arg(dir, QLatin1String(shot), QLatin1String(theme));
            if (!QFile::exists(file))
                missing << file;
        }
    if (missing.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing: " << missing.join(QStringLiteral(", ")).toStdString();
}

} // namespace vorlan::test
