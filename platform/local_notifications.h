#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::platform {

struct NotificationInitSettings {
    // Small icon for platforms that group notifications into channels; empty: no channel part.
    QString defaultIcon;
};

struct NotificationRequest {
    int id = 0;
    QString title;
    QString body;
    QString payload;
    QString channelId;
    QString channelName;
    QString channelDescription;
    QString imagePath; // a local picture shown with the notification, optional
};

struct NotificationResponse {
    std::optional<int> id;
    QString payload;
};

// Shows notifications and reports taps on them.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kLocalNotifications;
    using QObject::QObject;

    // Throws PlatformError when the facility cannot start (code "invalid_icon" for a bad icon).
    virtual QCoro::Task<void> initialize(NotificationInitSettings settings) = 0;
    virtual QCoro::Task<void> show(NotificationRequest request) = 0;
    // The tap that launched the app, if one did.
    virtual QCoro::Task<std::optional<NotificationResponse>> launchDetails() = 0;
    // Asks for permission; answers whether notifications may be shown.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Whether notifications are enabled; nothing where the platform cannot tell.
    virtual QCoro::Task<std::optional<bool>> checkPermission() = 0;

Q_SIGNALS:
    void tapped(const vorlan::platform::NotificationResponse &response);
};

} // namespace vorlan::platform
