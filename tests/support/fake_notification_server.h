/*
 * Answers desktop notification calls on D-Bus and records them for the test. After serve has
 * exported the object and claimed the name, each Notify call is stored in shown with the id it was
 * answered. A test passes that id to click or close, which send the matching signal over the same
 * connection.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace vorlan::test {

// A notification server on a test bus, answering org.freedesktop.Notifications under whatever name
// the test registers for it.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    static constexpr const char *kPath = "/org/freedesktop/Notifications";

    struct Shown {
        QString appName;
        uint replacesId = 0;
        QString summary, body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0; // the id the server answered, which its signals carry
    };
    QList<Shown> shown;
    // Incremented before use, so the first new notification gets 42.
    uint nextId = 41;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QDBusConnection bus = QDBusConnection::sessionBus();

    // Registers the object and `service` on `connection`; false when either is taken.
    bool serve(QDBusConnection connection, const QString &service) {
        // Kept before registration is tried, so the destructor cleans up on this connection even
        // if only the object could be registered.
        bus = connection;
        m_service = service;
        // The object comes first, so a client that sees the name appear finds something behind it.
        // If that fails, the name is not requested.
        return bus.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportAllSlots) &&
               bus.registerService(service);
    }
    ~FakeNotificationServer() override {
        if (!m_service.isEmpty()) {
            bus.unregisterObject(QString::fromLatin1(kPath));
            bus.unregisterService(m_service);
        }
    }

public Q_SLOTS:
    // The slot names are the method names seen on the bus. Only slots are exported, so click and
    // close cannot be called remotely.
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int) {
        // A replacement keeps its id and does not advance nextId: replacing 42 answers 42, yet
        // still adds another entry to shown.
        const uint id = replacesId != 0 ? replacesId : ++nextId;
        shown.append({appName, replacesId, summary, body, actions, hints, id});
        return id;
    }

public:
    void click(uint id, const QString &action = QStringLiteral("default")) {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus.send(signal);
    }
    // Reason 2 is the notification specification's code for a dismissal by the user.
    void close(uint id, uint reason = 2) {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kPath),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("NotificationClosed"));
        signal << id << reason;
        bus.send(signal);
    }

private:
    QString m_service;
};

} // namespace vorlan::test
