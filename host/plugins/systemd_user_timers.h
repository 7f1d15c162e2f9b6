#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::plugins {

// One transient systemd user timer per scheduled notification, so an alarm rings when Vorlan is not
// running: at its instant the user manager runs `<executable> --deliver-notification <id>`. Such
// timers end with the user manager (a reboot, a logout without lingering); the app sets them again.
class SystemdUserTimers {
public:
    static constexpr const char *kUnitPrefix = "vorlan-alarm-";

    explicit SystemdUserTimers(QString executable, QString systemctl = QStringLiteral("systemctl"),
                               QString systemdRun = QStringLiteral("systemd-run"));

    static QString unitName(int id);
    // The id of one of our timer units ("vorlan-alarm-<id>.timer"), or none.
    static std::optional<int> idOfUnit(const QString &unit);
    // The calendar instant systemd reads, in UTC.
    static QString calendarInstant(const QDateTime &at);

    // Whether a user manager answers; asked once.
    QCoro::Task<bool> available();
    // Throws Error when the timer cannot be made.
    QCoro::Task<void> start(int id, QDateTime at);
    QCoro::Task<void> stop(int id);
    // The ids of the timers of ours that the user manager holds.
    QCoro::Task<QList<int>> list();

private:
    struct Outcome {
        bool ran = false;
        int exitCode = -1;
        QByteArray output;
        QByteArray errors;
    };
    QCoro::Task<Outcome> run(QString program, QStringList arguments);

    QString m_executable;
    QString m_systemctl;
    QString m_systemdRun;
    std::optional<bool> m_available;
};

} // namespace vorlan::plugins
