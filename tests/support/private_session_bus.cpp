/*
 * Runs a dbus-daemon as a child process and reads its address from the first line it prints. That
 * address is what new connections use; if it stays empty, the bus counts as invalid and the error
 * text says why. Destruction closes the connections first, then stops the daemon.
 */
#include "private_session_bus.h"

#include <atomic>

namespace vorlan::test {

PrivateSessionBus::PrivateSessionBus() {
    // Without forking, the child process is the daemon itself, so its state can be watched and it
    // can be terminated.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(5000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromUtf8(m_daemon.readAllStandardError());
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString &name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }
}

QDBusConnection PrivateSessionBus::connect() {
    // Shared by all instances, because Qt keeps connection names process-wide.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("vorlan-private-bus-%1").arg(counter.fetch_add(1));
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace vorlan::test
