#include "host/plugins/systemd_user_timers.h"

#include "app/core/errors.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <qcoro/qcoroprocess.h>

namespace vorlan::plugins {

SystemdUserTimers::SystemdUserTimers(QString executable, QString systemctl, QString systemdRun)
    : m_executable(std::move(executable)), m_systemctl(std::move(systemctl)),
      m_systemdRun(std::move(systemdRun)) {}

QString SystemdUserTimers::unitName(int id) {
    return QString::fromLatin1(kUnitPrefix) + QString::number(id);
}

std::optional<int> SystemdUserTimers::idOfUnit(const QString &unit) {
    static const QRegularExpression pattern(QStringLiteral("^vorlan-alarm-(-?[0-9]{1,10})\\.timer$"));
    const QRegularExpressionMatch match = pattern.match(unit);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int id = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

QString SystemdUserTimers::calendarInstant(const QDateTime &at) {
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

QCoro::Task<SystemdUserTimers::Outcome> SystemdUserTimers::run(QString program, QStringList arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    Outcome outcome;
    QCoro::Task<bool> starting = qCoro(process).start();
    if (!co_await std::move(starting))
        co_return outcome;
    QCoro::Task<bool> finishing = qCoro(process).waitForFinished(std::chrono::seconds(10));
    if (!co_await std::move(finishing)) {
        process.kill();
        process.waitForFinished(1000);
        co_return outcome;
    }
    outcome.ran = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.output = process.readAllStandardOutput();
    outcome.errors = process.readAllStandardError();
    co_return outcome;
}

QCoro::Task<bool> SystemdUserTimers::available() {
    if (!m_available) {
        QCoro::Task<Outcome> asking =
            run(m_systemctl, {QStringLiteral("--user"), QStringLiteral("show-environment")});
        const Outcome outcome = co_await std::move(asking);
        m_available = outcome.ran && outcome.exitCode == 0;
    }
    co_return *m_available;
}

QCoro::Task<void> SystemdUserTimers::start(int id, QDateTime at) {
    QStringList arguments{QStringLiteral("--user"),
                          QStringLiteral("--unit=") + unitName(id),
                          QStringLiteral("--on-calendar=") + calendarInstant(at),
                          QStringLiteral("--timer-property=AccuracySec=1s"),
                          QStringLiteral("--timer-property=RemainAfterElapse=no"),
                          QStringLiteral("--collect")};
    // The delivery needs the same session bus and data directory as the app that set it.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const QString variable = QString::fromLatin1(name);
        if (environment.contains(variable))
            arguments << QStringLiteral("--setenv=") + variable + QLatin1Char('=') +
                             environment.value(variable);
    }
    arguments << QStringLiteral("--") << m_executable << QStringLiteral("--deliver-notification")
              << QString::number(id);
    QCoro::Task<Outcome> running = run(m_systemdRun, arguments);
    const Outcome outcome = co_await std::move(running);
    if (!outcome.ran || outcome.exitCode != 0)
        throw Error(QStringLiteral("systemd-run failed for %1: %2")
                        .arg(unitName(id), QString::fromLocal8Bit(outcome.errors).trimmed()));
}

QCoro::Task<void> SystemdUserTimers::stop(int id) {
    QCoro::Task<Outcome> stopping = run(m_systemctl, {QStringLiteral("--user"), QStringLiteral("stop"),
                                                      unitName(id) + QStringLiteral(".timer")});
    co_await std::move(stopping); // a unit that is gone already is what stopping wanted
}

QCoro::Task<QList<int>> SystemdUserTimers::list() {
    QCoro::Task<Outcome> listing =
        run(m_systemctl,
            {QStringLiteral("--user"), QStringLiteral("list-units"), QStringLiteral("--all"),
             QStringLiteral("--plain"), QStringLiteral("--no-legend"), QStringLiteral("--type=timer"),
             QString::fromLatin1(kUnitPrefix) + QStringLiteral("*")});
    const Outcome outcome = co_await std::move(listing);
    if (!outcome.ran || outcome.exitCode != 0)
        throw Error(QStringLiteral("systemctl could not list the alarm timers"));
    QList<int> ids;
    for (const QByteArray &line : outcome.output.split('\n')) {
        const QString unit = QString::fromUtf8(line).trimmed().section(QLatin1Char(' '), 0, 0);
        if (const std::optional<int> id = idOfUnit(unit); id && !ids.contains(*id))
            ids.append(*id);
    }
    co_return ids;
}

} // namespace vorlan::plugins
