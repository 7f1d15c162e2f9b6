#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace vorlan::host {

// The payload of `--open <payload>` (or `--open=<payload>`); nothing when the option is absent or
// has no value. The last one given wins.
std::optional<QString> openPayloadFromArguments(const QStringList &arguments);

// What `--deliver-notification <id>` (or `=<id>`) asks for: the scheduled notification's id; none
// when the option is absent. A value that is no id gives `malformed`.
std::optional<int> deliveryIdFromArguments(const QStringList &arguments, bool *malformed = nullptr);

// One Vorlan per session: the first start owns the desktop id's bus name and answers the
// freedesktop Application interface on it; a later start hands its payload over and leaves.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static constexpr const char *kService = "com.tesk.vorlan";
    static constexpr const char *kObjectPath = "/com/tesk/vorlan";
    static constexpr const char *kInterface = "org.freedesktop.Application";

    enum class Role {
        Alone,      // no session bus: nothing to share, the app runs by itself
        First,      // this start owns the name and receives later starts
        HandedOver, // the running one took the payload; this start should exit 0
        Failed,     // the name has an owner that did not take the payload; see error()
    };

    explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(),
                            QString service = QString::fromLatin1(kService));
    ~SingleInstance() override;

    Role start(const std::optional<QString> &payload,
               std::chrono::milliseconds answerBound = std::chrono::seconds(10));
    QString error() const { return m_error; }

Q_SIGNALS:
    // A later start asked for the window: to the front, and open the payload when it gave one.
    void activated();
    void openRequested(const QString &payload);

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);
    Q_SCRIPTABLE void Open(const QStringList &uris, const QVariantMap &platformData);
    Q_SCRIPTABLE void ActivateAction(const QString &actionName, const QVariantList &parameter,
                                     const QVariantMap &platformData);

private:
    bool handOver(const std::optional<QString> &payload, std::chrono::milliseconds answerBound,
                  bool *ownerGone);

    QDBusConnection m_bus;
    QString m_service;
    bool m_objectRegistered = false;
    bool m_serviceRegistered = false;
    QString m_error;
};

} // namespace vorlan::host
