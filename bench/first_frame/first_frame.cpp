// Time from process start to the first drawn frame: the real executable against a bare Qt Quick
// window built the same way, in turns, each run with a fresh home and a session bus of its own.
// The first frame is reported from inside each process by the smoke hook (VORLAN_SMOKE_FIRST_FRAME)
// as a reading of the steady clock, which this program reads too just before it starts the process.
//
// Usage: first_frame [--runs N] [--vorlan PATH] [--bare PATH]
// Prints the median of each, and their ratio, offscreen and, where Xvfb is installed, in an X window.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A process that is stopped when it goes out of scope.
class Child {
public:
    ~Child() {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    // Starts `program` and reads the first line it prints, which both servers used here give once
    // they are ready: the bus its address, Xvfb its display number.
    QString startAndReadLine(const QString &program, const QStringList &arguments) {
        process.start(program, arguments);
        if (!process.waitForStarted(5000))
            return {};
        while (!process.canReadLine() && process.state() == QProcess::Running)
            process.waitForReadyRead(5000);
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    QProcess process;
};

struct Program {
    const char *name;
    QString path;
};

struct Platform {
    const char *name;
    QProcessEnvironment environment;
};

// One start of `program` until its first frame, in milliseconds; none, with `error` set, when it
// did not get there.
std::optional<double> firstFrameMs(const Program &program, const Platform &platform, QString &error) {
    QTemporaryDir home;
    QProcessEnvironment env = platform.environment;
    const QDir dir(home.path());
    const struct {
        const char *variable;
        const char *folder;
    } places[] = {{"HOME", "."},
                  {"XDG_DATA_HOME", "data"},
                  {"XDG_CONFIG_HOME", "config"},
                  {"XDG_CACHE_HOME", "cache"},
                  {"XDG_STATE_HOME", "state"},
                  {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto &place : places) {
        dir.mkpath(QString::fromLatin1(place.folder));
        env.insert(QString::fromLatin1(place.variable),
                   dir.absoluteFilePath(QString::fromLatin1(place.folder)));
    }
    QFile::setPermissions(dir.absoluteFilePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Started before the clock runs: the bus is the desktop's, not part of the start.
    Child bus;
    bus.process.setProcessEnvironment(env);
    const QString address = bus.startAndReadLine(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (address.isEmpty()) {
        error = QStringLiteral("no private session bus (dbus-daemon)");
        return std::nullopt;
    }
    const QString report = dir.absoluteFilePath(QStringLiteral("first-frame"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("VORLAN_SMOKE_FIRST_FRAME"), report);
    env.remove(QStringLiteral("VORLAN_SMOKE_SCREENSHOT"));

    Child run;
    run.process.setProcessEnvironment(env);
    run.process.setProcessChannelMode(QProcess::MergedChannels);
    const Clock::time_point started = Clock::now();
    run.process.start(program.path, {});
    const bool finished = run.process.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(run.process.readAll()).right(2000);
    if (!finished || run.process.exitStatus() != QProcess::NormalExit || run.process.exitCode() != 0) {
        error = QStringLiteral("%1 %2 (exit %3):\n%4")
                    .arg(QLatin1String(program.name),
                         finished ? QStringLiteral("failed") : QStringLiteral("drew nothing within 60 s"))
                    .arg(run.process.exitCode())
                    .arg(output);
        return std::nullopt;
    }
    QFile file(report);
    bool number = false;
    const qint64 frame = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong(&number) : 0;
    if (!number) {
        error = QLatin1String(program.name) + QStringLiteral(" reported no first frame");
        return std::nullopt;
    }
    return double(frame - std::chrono::nanoseconds(started.time_since_epoch()).count()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Both programs `runs` times in turns, alternating which goes first, after one start of each that
// is not counted (it fills the page cache). False when a run failed.
bool measure(const Platform &platform, const Program (&programs)[2], int runs) {
    std::vector<double> times[2];
    QString error;
    for (int run = -1; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (run + turn) % 2 == 0 ? 0 : 1;
            const std::optional<double> ms = firstFrameMs(programs[which], platform, error);
            if (!ms) {
                std::printf("  %-10s %s\n", platform.name, qPrintable(error));
                return false;
            }
            if (run >= 0)
                times[which].push_back(*ms);
        }
    }
    const double app = median(times[0]), bare = median(times[1]);
    std::printf("  %-10s %s %.1f ms, %s %.1f ms, ratio %.2f\n", platform.name, programs[0].name, app,
                programs[1].name, bare, app / bare);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 10;
    Program programs[2] = {{"vorlan", QStringLiteral(VORLAN_EXECUTABLE)},
                           {"bare window", QStringLiteral(VORLAN_BARE_WINDOW)}};
    while (arguments.size() >= 2) {
        const QString option = arguments.takeFirst(), value = arguments.takeFirst();
        if (option == QLatin1String("--runs"))
            runs = std::max(1, value.toInt());
        else if (option == QLatin1String("--vorlan"))
            programs[0].path = value;
        else if (option == QLatin1String("--bare"))
            programs[1].path = value;
        else
            arguments << option;
    }
    if (!arguments.isEmpty()) {
        std::fprintf(stderr, "usage: first_frame [--runs N] [--vorlan PATH] [--bare PATH]\n");
        return 2;
    }

    std::printf("First frame after process start, median of %d runs each:\n", runs);
    std::fflush(stdout);
    bool ok = true;

    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Offscreen is without a display: given one, Qt's offscreen platform starts OpenGL on it,
    // which the app's shared context then waits for and the bare window never asks for.
    offscreen.remove(QStringLiteral("DISPLAY"));
    offscreen.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ok = measure(Platform{"offscreen", offscreen}, programs, runs) && ok;

    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::printf("  %-10s skipped: Xvfb is not installed\n", "xvfb");
        return ok ? 0 : 1;
    }
    Child server;
    const QString display = server.startAndReadLine(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
         QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (display.isEmpty()) {
        std::printf("  %-10s Xvfb did not start\n", "xvfb");
        return 1;
    }
    QProcessEnvironment xvfb = QProcessEnvironment::systemEnvironment();
    xvfb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    xvfb.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
    xvfb.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ok = measure(Platform{"xvfb", xvfb}, programs, runs) && ok;
    return ok ? 0 : 1;
}
