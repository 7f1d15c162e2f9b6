#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::plugins {

// One timer unit and one service unit of ours in the user's systemd folder, kept by the user manager
// across logouts and reboots, so alarms ring when Vorlan is not running: the timer holds one
// calendar line per pending alarm, and the service runs `<executable> --deliver-due`, which shows
// what is due. A sync costs a fixed few processes whatever the number of alarms.
class SystemdUserTimers {
public:
    static constexpr const char *kUnitName = "vorlan-alarms";

    // `unitDirectory` empty: $XDG_CONFIG_HOME/systemd/user.
    explicit SystemdUserTimers(QString executable, QString systemctl = QStringLiteral("systemctl"),
                               QString unitDirectory = QString());

    static QString defaultUnitDirectory();
    const QString &unitDirectory() const { return m_unitDirectory; }
    QString timerPath() const;
    QString servicePath() const;
    // The calendar instant systemd reads, in UTC.
    static QString calendarInstant(const QDateTime &at);

    // The units' text for these instants; the service carries what the delivery needs of this
    // session (its bus, its data folder, its display).
    static QByteArray timerUnit(const QList<QDateTime> &instants);
    QByteArray serviceUnit() const;

    // Whether a user manager answers; asked once.
    QCoro::Task<bool> available();
    // Writes both units for these instants, reloads and enables the timer; with none, removes them.
    // Throws Error when systemd refuses.
    QCoro::Task<void> install(QList<QDateTime> instants);
    // Disables the timer and removes both units; nothing to do when they are not there.
    QCoro::Task<void> remove();

private:
    struct Outcome {
        bool ran = false;
        int exitCode = -1;
        QByteArray errors;
    };
    QCoro::Task<Outcome> run(QStringList arguments);
    QCoro::Task<void> require(QStringList arguments);

    QString m_executable;
    QString m_systemctl;
    QString m_unitDirectory;
    std::optional<bool> m_available;
};

} // namespace vorlan::plugins
