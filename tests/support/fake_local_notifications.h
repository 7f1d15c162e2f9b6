#pragma once

#include "platform/local_notifications.h"
#include "platform/platform_error.h"

#include <QList>
#include <qcoro/qcorotimer.h>

#include <optional>

namespace vorlan::test {

// Records what the app asks of the notification facility; failures and delays can be scripted.
class FakeLocalNotifications : public platform::LocalNotifications {
    Q_OBJECT
public:
    QList<platform::NotificationInitSettings> initCalls;
    QList<platform::NotificationRequest> shown;
    int permissionRequests = 0;
    // Thrown by initialize, one per call, while any are left.
    QList<platform::PlatformError> initFailures;
    std::optional<platform::NotificationResponse> launch;
    bool launchFails = false;
    std::optional<bool> permission = true;
    bool permissionCheckFails = false;
    bool permissionRequestFails = false;
    std::chrono::milliseconds permissionDelay{0};
    std::chrono::milliseconds initDelay{0};

    QCoro::Task<void> initialize(platform::NotificationInitSettings settings) override {
        initCalls.append(settings);
        if (initDelay.count() > 0)
            co_await QCoro::sleepFor(initDelay);
        if (!initFailures.isEmpty())
            throw initFailures.takeFirst();
        co_return;
    }
    QCoro::Task<void> show(platform::NotificationRequest request) override {
        shown.append(request);
        co_return;
    }
    QCoro::Task<std::optional<platform::NotificationResponse>> launchDetails() override {
        if (launchFails)
            throw platform::PlatformError(QStringLiteral("launch"), QStringLiteral("launch lookup failed"));
        co_return launch;
    }
    QCoro::Task<bool> requestPermission() override {
        ++permissionRequests;
        if (permissionDelay.count() > 0)
            co_await QCoro::sleepFor(permissionDelay);
        if (permissionRequestFails)
            throw platform::PlatformError(QStringLiteral("denied"),
                                          QStringLiteral("permission request failed"));
        co_return permission.value_or(false);
    }
    QCoro::Task<std::optional<bool>> checkPermission() override {
        if (permissionCheckFails)
            throw platform::PlatformError(QStringLiteral("check"), QStringLiteral("permission check failed"));
        co_return permission;
    }

    void tap(const QString &payload, int id = 1) {
        Q_EMIT tapped(platform::NotificationResponse{id, payload});
    }
};

} // namespace vorlan::test
