// Time from process start to the first drawn frame, and the peak resident size 5 s after it: the
// real executable against a bare Qt Quick window built the same way, in turns, each run with a
// fresh home and a session bus of its own. Both are reported from inside each process by the smoke
// hook: the frame (VORLAN_SMOKE_FIRST_FRAME) as a reading of the steady clock, which this program
// reads too just before it starts the process, the memory (VORLAN_SMOKE_MEMORY) from
// /proc/self/status.
//
// Usage: first_frame [--runs N] [--memory-runs N] [--busy] [--vorlan PATH] [--bare PATH]
// Prints the median and range of each, and their ratio, offscreen and, where Xvfb is installed, in
// an X window; then the peak memory offscreen. --busy runs the same series again with one busy
// loop per core running in this process.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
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

enum class Measure { FirstFrame, PeakMemory };

// One start of `program`: its first frame, in milliseconds from the start, or its peak resident
// size in MiB 5 s after that frame; none, with `error` set, when it did not get there.
std::optional<double> measureOnce(Measure measure, const Program &program, const Platform &platform,
                                  QString &error) {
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
    const QString report = dir.absoluteFilePath(QStringLiteral("report"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.remove(QStringLiteral("VORLAN_SMOKE_SCREENSHOT"));
    env.remove(QStringLiteral("VORLAN_SMOKE_FIRST_FRAME"));
    env.remove(QStringLiteral("VORLAN_SMOKE_MEMORY"));
    if (measure == Measure::FirstFrame) {
        env.insert(QStringLiteral("VORLAN_SMOKE_FIRST_FRAME"), report);
    } else {
        env.insert(QStringLiteral("VORLAN_SMOKE_MEMORY"), report);
        env.insert(QStringLiteral("VORLAN_SMOKE_SETTLE_MS"), QStringLiteral("5000"));
    }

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
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    bool number = false;
    if (measure == Measure::FirstFrame) {
        const qint64 frame = text.trimmed().toLongLong(&number);
        if (!number) {
            error = QLatin1String(program.name) + QStringLiteral(" reported no first frame");
            return std::nullopt;
        }
        return double(frame - std::chrono::nanoseconds(started.time_since_epoch()).count()) / 1e6;
    }
    // "VmHWM: <n> kB" first.
    const QList<QByteArray> words = text.split('\n').value(0).split(' ');
    const qint64 kb = words.size() == 3 && words[0] == "VmHWM:" ? words[1].toLongLong(&number) : 0;
    if (!number) {
        error = QLatin1String(program.name) + QStringLiteral(" reported no peak memory");
        return std::nullopt;
    }
    return double(kb) / 1024;
}

struct Spread {
    double median, low, high;
};

Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}

// One busy loop per core for as long as it lives: the machine as loaded as it gets.
class BusyLoops {
public:
    BusyLoops() {
        for (unsigned i = 0, n = std::max(1u, std::thread::hardware_concurrency()); i < n; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyLoops() {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    std::size_t size() const { return m_threads.size(); }

private:
    std::atomic_bool m_stop{false};
    std::vector<std::thread> m_threads;
};

// Both programs `runs` times in turns, alternating which goes first, after one start of each that
// is not counted (it fills the page cache). Prints each one's median and range, and the ratio of
// the medians beside the range of the ratios of the runs made one after the other. False when a
// run failed.
bool measure(Measure what, const Platform &platform, const Program (&programs)[2], int runs) {
    std::vector<double> values[2], ratios, differences;
    QString error;
    for (int run = -1; run < runs; ++run) {
        double pair[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (run + turn) % 2 == 0 ? 0 : 1;
            const std::optional<double> value = measureOnce(what, programs[which], platform, error);
            if (!value) {
                std::printf("  %-10s %s\n", platform.name, qPrintable(error));
                return false;
            }
            pair[which] = *value;
        }
        if (run < 0)
            continue;
        for (int which = 0; which < 2; ++which)
            values[which].push_back(pair[which]);
        ratios.push_back(pair[0] / pair[1]);
        differences.push_back(pair[0] - pair[1]);
    }
    const Spread app = spread(values[0]), bare = spread(values[1]);
    const char *unit = what == Measure::FirstFrame ? "ms" : "MiB";
    std::printf("  %-10s %s %.1f %s (%.1f-%.1f), %s %.1f %s (%.1f-%.1f), ", platform.name, programs[0].name,
                app.median, unit, app.low, app.high, programs[1].name, bare.median, unit, bare.low,
                bare.high);
    if (what == Measure::FirstFrame) {
        const Spread ratio = spread(ratios);
        std::printf("ratio %.2f (runs %.2f-%.2f)\n", app.median / bare.median, ratio.low, ratio.high);
    } else {
        const Spread difference = spread(differences);
        std::printf("more %.1f MiB (runs %.1f-%.1f)\n", app.median - bare.median, difference.low,
                    difference.high);
    }
    std::fflush(stdout);
    return true;
}

// The series of one load: the first frame offscreen and in an X window, then the peak memory.
bool measureAll(const Program (&programs)[2], int runs, int memoryRuns) {
    bool ok = true;
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Offscreen is without a display: given one, Qt's offscreen platform starts OpenGL on it,
    // which the app's shared context then waits for and the bare window never asks for.
    offscreen.remove(QStringLiteral("DISPLAY"));
    offscreen.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Platform offscreenPlatform{"offscreen", offscreen};

    std::printf(" First frame after process start, %d runs each:\n", runs);
    std::fflush(stdout);
    ok = measure(Measure::FirstFrame, offscreenPlatform, programs, runs) && ok;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::printf("  %-10s skipped: Xvfb is not installed\n", "xvfb");
    } else {
        Child server;
        const QString display = server.startAndReadLine(QStringLiteral("Xvfb"),
                                                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                         QStringLiteral("-screen"), QStringLiteral("0"),
                                                         QStringLiteral("1920x1080x24"),
                                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (display.isEmpty()) {
            std::printf("  %-10s Xvfb did not start\n", "xvfb");
            ok = false;
        } else {
            QProcessEnvironment xvfb = QProcessEnvironment::systemEnvironment();
            xvfb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            xvfb.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
            xvfb.remove(QStringLiteral("WAYLAND_DISPLAY"));
            ok = measure(Measure::FirstFrame, Platform{"xvfb", xvfb}, programs, runs) && ok;
        }
    }
    if (memoryRuns > 0) {
        std::printf(" Peak resident size 5 s after the first frame, %d runs each:\n", memoryRuns);
        std::fflush(stdout);
        ok = measure(Measure::PeakMemory, offscreenPlatform, programs, memoryRuns) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 10;
    int memoryRuns = 5;
    bool busy = false;
    Program programs[2] = {{"vorlan", QStringLiteral(VORLAN_EXECUTABLE)},
                           {"bare window", QStringLiteral(VORLAN_BARE_WINDOW)}};
    bool usage = false;
    while (!arguments.isEmpty() && !usage) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--busy")) {
            busy = true;
            continue;
        }
        if (arguments.isEmpty()) {
            usage = true;
            break;
        }
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--runs"))
            runs = std::max(1, value.toInt());
        else if (option == QLatin1String("--memory-runs"))
            memoryRuns = std::max(0, value.toInt());
        else if (option == QLatin1String("--vorlan"))
            programs[0].path = value;
        else if (option == QLatin1String("--bare"))
            programs[1].path = value;
        else
            usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: first_frame [--runs N] [--memory-runs N] [--busy] [--vorlan PATH] "
                             "[--bare PATH]\n");
        return 2;
    }

    std::printf("Start-up of the app against a bare window, median (range):\n");
    std::fflush(stdout);
    bool ok = measureAll(programs, runs, memoryRuns);
    if (busy) {
        const BusyLoops loops;
        std::printf("The same with %zu busy loops, one per core:\n", loops.size());
        std::fflush(stdout);
        ok = measureAll(programs, runs, memoryRuns) && ok;
    }
    return ok ? 0 : 1;
}
