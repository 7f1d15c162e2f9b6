#include "host/plugins/freedesktop_notifications.h"

#include "platform/platform_error.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QUrl>
#include <qcoro/qcorodbuspendingcall.h>

namespace vorlan::plugins {
namespace {
constexpr const char *kPath = "/org/freedesktop/Notifications";
constexpr const char *kInterface = "org.freedesktop.Notifications";
} // namespace

FreedesktopNotifications::FreedesktopNotifications(QString service, QDBusConnection bus)
    : m_service(std::move(service)), m_bus(std::move(bus)) {}

QCoro::Task<void> FreedesktopNotifications::initialize(platform::NotificationInitSettings) {
    if (!m_bus.isConnected())
        throw platform::PlatformError(QStringLiteral("no_bus"),
                                      QStringLiteral("no session bus to show notifications on"));
    if (!m_connected) {
        m_connected =
            m_bus.connect(m_service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                          QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString))) &&
            m_bus.connect(m_service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                          QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
        if (!m_connected)
            throw platform::PlatformError(QStringLiteral("no_signals"), m_bus.lastError().message());
    }
    co_return;
}

QCoro::Task<void> FreedesktopNotifications::show(platform::NotificationRequest request) {
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vorlan"));
    if (!request.imagePath.isEmpty())
        hints.insert(QStringLiteral("image-path"), QUrl::fromLocalFile(request.imagePath).toString());
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    // The "default" action is what a click on the notification's body invokes.
    call << QStringLiteral("Vorlan") << uint(0) << QString() << request.title << request.body
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);
    QDBusPendingReply<uint> reply = co_await m_bus.asyncCall(call, 2000);
    if (reply.isError())
        throw platform::PlatformError(QStringLiteral("show_failed"), reply.error().message());
    m_shown.insert(reply.value(), platform::NotificationResponse{request.id, request.payload});
}

QCoro::Task<std::optional<platform::NotificationResponse>> FreedesktopNotifications::launchDetails() {
    // Desktop notification servers do not start applications with a tap; only the launcher does.
    m_launchAsked = true;
    // A copy: QCoro moves from an lvalue handed to co_return.
    std::optional<platform::NotificationResponse> launch = m_launch;
    co_return launch;
}

void FreedesktopNotifications::openFromLauncher(const QString &payload) {
    const platform::NotificationResponse response{std::nullopt, payload};
    if (!m_launchAsked) {
        m_launch = response;
        return;
    }
    Q_EMIT tapped(response);
}

QCoro::Task<bool> FreedesktopNotifications::requestPermission() {
    co_return true;
}

QCoro::Task<std::optional<bool>> FreedesktopNotifications::checkPermission() {
    // There is no permission to ask for; notifications show when a server owns the name.
    co_return m_bus.isConnected();
}

void FreedesktopNotifications::onActionInvoked(uint serverId, const QString &actionKey) {
    const auto it = m_shown.constFind(serverId);
    if (it == m_shown.constEnd() || actionKey != QLatin1String("default"))
        return;
    const platform::NotificationResponse response = *it;
    Q_EMIT tapped(response);
}

void FreedesktopNotifications::onNotificationClosed(uint serverId, uint) {
    m_shown.remove(serverId);
}

} // namespace vorlan::plugins
