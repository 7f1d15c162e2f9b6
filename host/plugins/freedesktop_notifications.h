#pragma once

#include "platform/local_notifications.h"

#include <QDBusConnection>
#include <QHash>

namespace vorlan::plugins {

// Desktop notifications through the session bus's notification server.
class FreedesktopNotifications final : public platform::LocalNotifications {
    Q_OBJECT
public:
    static constexpr const char *kDefaultService = "org.freedesktop.Notifications";

    explicit FreedesktopNotifications(QString service = QString::fromLatin1(kDefaultService),
                                      QDBusConnection bus = QDBusConnection::sessionBus());

    QCoro::Task<void> initialize(platform::NotificationInitSettings settings) override;
    QCoro::Task<void> show(platform::NotificationRequest request) override;
    QCoro::Task<std::optional<platform::NotificationResponse>> launchDetails() override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<std::optional<bool>> checkPermission() override;

    // A payload the launcher brought (`--open`, or a later start's): the launch's tap until the
    // app has asked for it, an ordinary tap after.
    void openFromLauncher(const QString &payload);

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    QString m_service;
    QDBusConnection m_bus;
    bool m_connected = false;
    // Server ids of the notifications still on screen, with what their tap should deliver.
    QHash<uint, platform::NotificationResponse> m_shown;
    std::optional<platform::NotificationResponse> m_launch;
    bool m_launchAsked = false;
};

} // namespace vorlan::plugins
