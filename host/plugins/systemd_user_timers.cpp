/*
 * Has the systemd user manager start the executable with --deliver-due at given instants.
 * Installing writes a service and a timer unit, reloads the manager and enables the timer; each
 * call writes the full list of instants, and an empty list removes both units. All systemctl calls
 * go through run, which reports an outcome without throwing for a failed command, while require
 * turns a failure into an Error.
 */
#include "host/plugins/systemd_user_timers.h"

#include "app/core/errors.h"
#include "app/core/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <qcoro/qcoroprocess.h>

namespace vorlan::plugins {
namespace {

// A word of a unit file, quoted: systemd's specifiers and its own escapes are taken literally.
QString quoted(QString text) {
    // Backslashes go first; later they would also double the ones added for quotes and line
    // breaks. For example, a\b"c% becomes "a\\b\"c%%".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

SystemdUserTimers::SystemdUserTimers(QString executable, QString systemctl, QString unitDirectory)
    : m_executable(std::move(executable)), m_systemctl(std::move(systemctl)),
      m_unitDirectory(unitDirectory.isEmpty() ? defaultUnitDirectory() : std::move(unitDirectory)) {}

QString SystemdUserTimers::defaultUnitDirectory() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("systemd/user"));
}

QString SystemdUserTimers::timerPath() const {
    return QDir(m_unitDirectory).filePath(QString::fromLatin1(kUnitName) + QStringLiteral(".timer"));
}

QString SystemdUserTimers::servicePath() const {
    return QDir(m_unitDirectory).filePath(QString::fromLatin1(kUnitName) + QStringLiteral(".service"));
}

QString SystemdUserTimers::calendarInstant(const QDateTime &at) {
    // The instant is written in UTC, so a later change of the local time zone does not move it:
    // 14:30 at UTC+2 becomes 12:30:00 UTC. Fractions of a second are cut off.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

QByteArray SystemdUserTimers::timerUnit(const QList<QDateTime> &instants) {
    QByteArray text = "[Unit]\nDescription=Vorlan prayer alarms\n\n[Timer]\n";
    // Repeated OnCalendar lines add up, and each names a full date, so one timer serves all the
    // instants.
    for (const QDateTime &at : instants)
        text += "OnCalendar=" + calendarInstant(at).toLatin1() + '\n';
    // Persistent: a boot or wake after an alarm runs the delivery at once; it drops what is too late.
    text += "AccuracySec=1s\nPersistent=true\n\n[Install]\nWantedBy=timers.target\n";
    return text;
}

QByteArray SystemdUserTimers::serviceUnit() const {
    QString text = QStringLiteral("[Unit]\nDescription=Vorlan prayer alarm delivery\n\n[Service]\n");
    // The delivery needs the same session bus, data folder and units folder as the app that set it.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const QString variable = QString::fromLatin1(name);
        // Variables that are not set are left out rather than passed on as empty. The values are
        // those of the moment the unit is written.
        if (environment.contains(variable))
            text += QStringLiteral("Environment=") +
                    quoted(variable + QLatin1Char('=') + environment.value(variable)) + QLatin1Char('\n');
    }
    QString executable = quoted(m_executable);
    executable.replace(QLatin1Char('$'), QStringLiteral("$$"));
    text += QStringLiteral("ExecStart=") + executable + QStringLiteral(" --deliver-due\n");
    return text.toUtf8();
}

// Runs one systemctl command. The outcome keeps ran false when the process did not start, took
// longer than ten seconds or crashed; the exit code counts only when ran is true.
QCoro::Task<SystemdUserTimers::Outcome> SystemdUserTimers::run(QStringList arguments) {
    QProcess process;
    process.setProgram(m_systemctl);
    process.setArguments(QStringList{QStringLiteral("--user")} + arguments);
    // Input and normal output go to the null device; only the error output is kept, for the
    // message in require.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    Outcome outcome;
    QCoro::Task<bool> starting = qCoro(process).start();
    if (!co_await std::move(starting))
        co_return outcome;
    QCoro::Task<bool> finishing = qCoro(process).waitForFinished(std::chrono::seconds(10));
    if (!co_await std::move(finishing)) {
        // The process object ends with this coroutine, so the child is killed and given up to a
        // second to finish first.
        process.kill();
        process.waitForFinished(1000);
        co_return outcome;
    }
    outcome.ran = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.errors = process.readAllStandardError();
    co_return outcome;
}

QCoro::Task<void> SystemdUserTimers::require(QStringList arguments) {
    // Joined for the error message before the arguments are moved into run.
    const QString command = arguments.join(QLatin1Char(' '));
    QCoro::Task<Outcome> running = run(std::move(arguments));
    const Outcome outcome = co_await std::move(running);
    if (!outcome.ran || outcome.exitCode != 0)
        throw Error(QStringLiteral("systemctl --user %1 failed: %2")
                        .arg(command, QString::fromLocal8Bit(outcome.errors).trimmed()));
}

QCoro::Task<bool> SystemdUserTimers::available() {
    // The first answer, yes or no, is kept for the life of this object.
    if (!m_available) {
        // This command needs a reply from the user manager, so it fails when systemctl exists but
        // no manager is running.
        QCoro::Task<Outcome> asking = run({QStringLiteral("show-environment")});
        const Outcome outcome = co_await std::move(asking);
        m_available = outcome.ran && outcome.exitCode == 0;
    }
    co_return *m_available;
}

QCoro::Task<void> SystemdUserTimers::install(QList<QDateTime> instants) {
    // systemd refuses a timer without any trigger, so no instants means no units.
    if (instants.isEmpty()) {
        QCoro::Task<void> removing = remove();
        co_await std::move(removing);
        co_return;
    }
    if (!QDir().mkpath(m_unitDirectory))
        throw Error(QStringLiteral("the folder %1 could not be made").arg(m_unitDirectory));
    // The service first: a timer that fires in between finds its unit.
    writeFileAtomically(servicePath(), serviceUnit());
    writeFileAtomically(timerPath(), timerUnit(instants));
    // The manager works from the units it has loaded, so it must reload before the timer is
    // enabled.
    QCoro::Task<void> reloading = require({QStringLiteral("daemon-reload")});
    co_await std::move(reloading);
    QCoro::Task<void> enabling = require({QStringLiteral("enable"), QStringLiteral("--now"),
                                          QString::fromLatin1(kUnitName) + QStringLiteral(".timer")});
    co_await std::move(enabling);
}

QCoro::Task<void> SystemdUserTimers::remove() {
    // With neither file present no systemctl call is made, so removing nothing also works without
    // systemd.
    if (!QFile::exists(timerPath()) && !QFile::exists(servicePath()))
        co_return;
    // Disabled while the unit file is still there, because systemctl reads its install section to
    // find the links to take away.
    QCoro::Task<Outcome> disabling = run({QStringLiteral("disable"), QStringLiteral("--now"),
                                          QString::fromLatin1(kUnitName) + QStringLiteral(".timer")});
    co_await std::move(disabling); // a timer the manager never loaded is what disabling wanted
    // The timer goes first, and if it cannot be deleted the service is kept, so a timer left
    // behind still has its unit.
    const bool removed = (!QFile::exists(timerPath()) || QFile::remove(timerPath())) &&
                         (!QFile::exists(servicePath()) || QFile::remove(servicePath()));
    // The manager is reloaded even after a failed deletion, so it sees what is really on disk
    // before the error is thrown.
    QCoro::Task<void> reloading = require({QStringLiteral("daemon-reload")});
    co_await std::move(reloading);
    if (!removed)
        throw Error(QStringLiteral("the alarm units in %1 could not be removed").arg(m_unitDirectory));
}

} // namespace vorlan::plugins
