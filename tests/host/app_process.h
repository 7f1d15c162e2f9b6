#pragma once

// The real executable as the tests start it: private data directories, a session bus of the
// test's own (ctest runs tests in parallel under one bus, where a start would hand over to
// another test's window and exit 0 without having run), and optionally a display of its own.

#include "private_session_bus.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

namespace vorlan::test {

// An address no bus listens on: the app then runs without a session bus.
inline const QString kNoBusAddress = QStringLiteral("unix:path=/nonexistent/vorlan-test-bus");

// One run of the executable; killed at the end of the test if it is still running.
class AppProcess {
public:
    // display: an X display for the xcb platform; empty runs offscreen.
    explicit AppProcess(const QString &busAddress, const QString &display = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        if (display.isEmpty()) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("DISPLAY", display);
        }
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~AppProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    AppProcess(const AppProcess &) = delete;
    AppProcess &operator=(const AppProcess &) = delete;

    void setEnvironment(const QString &name, const QString &value) {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }
    QString home(const QString &relative) const { return m_home.filePath(relative); }

    // Another build of the executable, such as an installed one.
    void setProgram(const QString &program) { m_program = program; }

    bool start(const QStringList &arguments = {}) {
        m_process.start(m_program, arguments);
        return m_process.waitForStarted(10000);
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    // Waits for the exit while serving the event loop (the test may own a bus peer meanwhile).
    bool waitForExit(std::chrono::milliseconds bound) {
        return waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, bound);
    }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    int exitCode() const { return m_process.exitCode(); }
    QString output() {
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_output;
    }
    bool waitForOutput(const QString &text, std::chrono::milliseconds bound) {
        return waitUntil([&] { return output().contains(text); }, bound);
    }
    void terminate() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

private:
    QTemporaryDir m_home;
    QString m_program = QStringLiteral(VORLAN_EXECUTABLE);
    QProcess m_process;
    QString m_output;
};

// Output of a short-lived tool; empty when it could not run or failed.
inline QString toolOutput(const QString &program, const QStringList &arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// A virtual X server of the test's own, optionally with a real window manager on it.
class VirtualDisplay {
public:
    explicit VirtualDisplay(QSize size) {
        // A number of its own, from this process's: servers left to find a free one themselves probe
        // from 0 up, and two probing at once can take each other's sockets. One already in use ends
        // its server at once, and the next is tried. A display that cannot be reached, as one once
        // was while many servers started at the same moment, is dropped for a fresh start.
        const int first = 200 + int(QCoreApplication::applicationPid() % 500) * 10;
        for (int attempt = 0; attempt < 10 && m_name.isEmpty(); ++attempt) {
            start(size, first + attempt);
            if (!m_name.isEmpty() && !reachable()) {
                m_error =
                    QStringLiteral("Xvfb gave %1, which does not answer: ").arg(m_name) + serverReport();
                m_name.clear();
                stop(m_server);
            }
        }
    }
    ~VirtualDisplay() {
        stop(m_manager);
        stop(m_server);
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool isValid() const { return !m_name.isEmpty(); }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    // What the server said and whether it still runs, for failure messages.
    QString serverReport() {
        return (m_server.state() == QProcess::Running
                    ? QStringLiteral("Xvfb running\n")
                    : QStringLiteral("Xvfb gone, exit %1\n").arg(m_server.exitCode())) +
               QString::fromLocal8Bit(m_server.readAllStandardError());
    }

    // Starts openbox and waits until it manages the screen.
    bool startWindowManager() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_name);
        m_manager.setProcessEnvironment(env);
        // On a loaded machine openbox now and then ends before it takes the screen, silently; a
        // fresh one then takes it. What each try ended with goes into the failure.
        QStringList tries;
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            if (!m_manager.waitForStarted(5000)) {
                m_error = QStringLiteral("openbox did not start: ") + m_manager.errorString();
                return false;
            }
            const bool managing =
                waitUntil(
                    [&] {
                        return m_manager.state() != QProcess::Running ||
                               rootProperty("_NET_SUPPORTING_WM_CHECK").contains("window id");
                    },
                    std::chrono::seconds(20)) &&
                m_manager.state() == QProcess::Running;
            if (managing)
                return true;
            tries << (m_manager.state() == QProcess::Running
                          ? QStringLiteral("still running")
                          : QStringLiteral("gone with %1 %2")
                                .arg(m_manager.exitStatus() == QProcess::CrashExit ? QStringLiteral("a crash")
                                                                                   : QStringLiteral("exit"))
                                .arg(m_manager.exitCode())) +
                         QLatin1Char(' ') +
                         QString::fromLocal8Bit(m_manager.readAllStandardError()).trimmed();
            stop(m_manager);
        }
        m_error = QStringLiteral("openbox did not take the screen: ") + tries.join(QStringLiteral("; ")) +
                  QLatin1Char('\n') + serverReport();
        return false;
    }

    // The display goes, as at a logout or a display-manager restart.
    void kill() { stop(m_server); }
    // The server drops the connection that made the window, as `xkill` or `xdotool windowkill` do.
    bool killClientOf(const QString &windowId) const {
        QProcess tool;
        tool.start(QStringLiteral("xkill"),
                   {QStringLiteral("-display"), m_name, QStringLiteral("-id"), windowId});
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

    QString rootProperty(const char *name) const {
        return toolOutput(QStringLiteral("xprop"), {QStringLiteral("-display"), m_name,
                                                    QStringLiteral("-root"), QString::fromLatin1(name)});
    }

    // Ids of the mapped-or-not windows whose class is the app's.
    QStringList appWindows() const {
        const QString tree =
            toolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-display"), m_name,
                                                    QStringLiteral("-root"), QStringLiteral("-tree")});
        QStringList ids;
        for (const QString &line : tree.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("(\"vorlan\" \"Vorlan\")")))
                ids << line.trimmed().section(QLatin1Char(' '), 0, 0);
        }
        return ids;
    }

    // The app's viewable top-level window, "" while there is none.
    QString shownAppWindow() const {
        for (const QString &id : appWindows()) {
            if (windowInfo(id).contains(QLatin1String("IsViewable")))
                return id;
        }
        return {};
    }

    // Where the window's inside starts on the screen.
    QPoint originOf(const QString &windowId) const {
        const QString info = windowInfo(windowId);
        const auto field = [&](const char *label) {
            return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(R"(:\s*(-?\d+))"))
                .match(info)
                .captured(1)
                .toInt();
        };
        return {field("Absolute upper-left X"), field("Absolute upper-left Y")};
    }

    // Real pointer and key input on this display.
    bool xdotool(const QStringList &arguments) const {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_name);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

    // The outer frame of a window the window manager has decorated; nothing before it has.
    std::optional<QRect> outerFrame(const QString &windowId) const {
        const QString extents =
            toolOutput(QStringLiteral("xprop"), {QStringLiteral("-display"), m_name, QStringLiteral("-id"),
                                                 windowId, QStringLiteral("_NET_FRAME_EXTENTS")});
        const QRegularExpressionMatch e =
            QRegularExpression(QStringLiteral(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))")).match(extents);
        const QString info = windowInfo(windowId);
        auto field = [&](const char *label) -> std::optional<int> {
            const QRegularExpressionMatch m =
                QRegularExpression(QString::fromLatin1(label) + QStringLiteral(R"(:\s*(-?\d+))")).match(info);
            return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
        };
        const auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
        const auto width = field("Width"), height = field("Height");
        if (!e.hasMatch() || !x || !y || !width || !height)
            return std::nullopt;
        const int left = e.captured(1).toInt(), right = e.captured(2).toInt();
        const int top = e.captured(3).toInt(), bottom = e.captured(4).toInt();
        return QRect(*x - left, *y - top, *width + left + right, *height + top + bottom);
    }

private:
    QString windowInfo(const QString &windowId) const {
        return toolOutput(QStringLiteral("xwininfo"),
                          {QStringLiteral("-display"), m_name, QStringLiteral("-id"), windowId});
    }

    void start(QSize size, int display) {
        // The server writes the display's number to the given descriptor once it is ready.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral(":%1").arg(display), QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000)) {
            m_error = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
            return;
        }
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running)
            m_server.waitForReadyRead(5000);
        const QString number = QString::fromUtf8(m_server.readLine()).trimmed();
        if (number.isEmpty()) {
            m_error = QStringLiteral("Xvfb gave no display: ") +
                      QString::fromLocal8Bit(m_server.readAllStandardError());
            return;
        }
        m_name = QLatin1Char(':') + number;
    }
    bool reachable() const {
        return !toolOutput(QStringLiteral("xwininfo"),
                           {QStringLiteral("-display"), m_name, QStringLiteral("-root")})
                    .isEmpty();
    }

    static void stop(QProcess &process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess m_server;
    QProcess m_manager;
    QString m_name;
    QString m_error;
};

// Whether some connection on the bus owns the name.
inline bool nameOwned(QDBusConnection &bus, const QString &name) {
    return bus.interface() && bus.interface()->isServiceRegistered(name).value();
}

} // namespace vorlan::test
