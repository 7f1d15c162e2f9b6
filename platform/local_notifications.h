#pragma once

#include "platform/plugin_kinds.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::platform {

struct NotificationInitSettings {
    // Small icon for platforms that group notifications into channels; empty: no channel part.
    QString defaultIcon;
};

enum class NotificationImportance { Default, High, Max };

struct NotificationRequest {
    int id = 0;
    QString title;
    QString body;
    QString payload;
    QString channelId;
    QString channelName;
    QString channelDescription;
    QString imagePath; // a local picture shown with the notification, optional
    NotificationImportance importance = NotificationImportance::Default;
    QString smallIcon;
    friend bool operator==(const NotificationRequest &, const NotificationRequest &) = default;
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
    // Shows the request at `at` (any zone; `zone` is the IANA name it was meant in), once. Throws
    // PlatformError "past" for a time that is not in the future.
    virtual QCoro::Task<void> zonedSchedule(NotificationRequest request, QDateTime at, QString zone) = 0;
    // The ids of the scheduled requests not yet delivered.
    virtual QCoro::Task<QList<int>> pendingRequestIds() = 0;
    // Drops a scheduled request; an unknown id is no failure.
    virtual QCoro::Task<void> cancel(int id) = 0;
    // Brings what delivers scheduled requests outside the app in line with the schedule; called once
    // after a batch of changes. Slow (it may ask other processes), so never on the way to the first
    // frame.
    virtual QCoro::Task<void> reconcileSchedule() { co_return; }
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
