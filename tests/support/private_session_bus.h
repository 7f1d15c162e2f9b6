#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vorlan::test {

// A session bus daemon of the test's own, so that D-Bus tests never reach the machine's bus.
// Started at construction and stopped at destruction; tools outside the process reach it
// through address() (dbus-send --bus=..., gdbus --address ...).
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    bool isValid() const { return !m_address.isEmpty(); }
    // Why the daemon could not be started, when it could not.
    QString error() const { return m_error; }
    QString address() const { return m_address; }
    // A new connection to this bus under a name unique in the process; closed with the bus.
    QDBusConnection connect();

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};

} // namespace vorlan::test
