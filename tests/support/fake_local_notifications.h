/*
 * Plays the platform's notification facility in memory. Counters and call lists record an attempt
 * before any scripted failure is thrown, except shown, which holds only requests that succeeded.
 * zonedSchedule and cancel maintain the scheduled map that pendingRequestIds reads back. Failures
 * are thrown inside coroutines, so they reach the caller when it awaits the task.
 */
#pragma once

#include "app/core/clock.h"
#include "platform/local_notifications.h"
#include "platform/platform_error.h"

#include <QMap>
#include <QSet>
#include <functional>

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
    // Without a value, checkPermission passes the missing answer on, while requestPermission
    // reports false.
    std::optional<bool> permission = true;
    bool permissionCheckFails = false;
    bool permissionRequestFails = false;
    std::chrono::milliseconds permissionDelay{0};
    std::chrono::milliseconds initDelay{0};

    struct Scheduled {
        platform::NotificationRequest request;
        QDateTime at;
        QString zone;
    };
    // What is pending, by id; a later request of the same id replaces the earlier one.
    QMap<int, Scheduled> scheduled;
    // Holds refused and replaced requests too: scheduling one id twice in the future leaves two
    // entries here and one in scheduled.
    QList<Scheduled> scheduleCalls;
    QList<int> cancelCalls;
    int pendingCalls = 0;
    int reconcileCalls = 0;
    // Judges "in the future"; the system's clock unless a test brings its own.
    const Clock *clock = &Clock::system();
    // Ids whose cancel fails; a show for which this answers true fails.
    QSet<int> cancelFailures;
    std::function<bool(const platform::NotificationRequest &)> showFails;
    QString showFailureCode = QStringLiteral("show_failed");

    QCoro::Task<void> initialize(platform::NotificationInitSettings settings) override {
        initCalls.append(settings);
        // With a zero delay the coroutine does not suspend at all and completes within the call.
        if (initDelay.count() > 0)
            co_await QCoro::sleepFor(initDelay);
        // Looked at after the delay, so a failure added while the call sleeps still applies. With
        // two failures queued, the third call succeeds.
        if (!initFailures.isEmpty())
            throw initFailures.takeFirst();
        co_return;
    }
    QCoro::Task<void> show(platform::NotificationRequest request) override {
        // The function is tested first because calling an empty std::function throws.
        if (showFails && showFails(request))
            throw platform::PlatformError(showFailureCode, QStringLiteral("server gone"));
        shown.append(request);
        co_return;
    }
    QCoro::Task<void> zonedSchedule(platform::NotificationRequest request, QDateTime at,
                                    QString zone) override {
        scheduleCalls.append({request, at, zone});
        // A time equal to the current one is refused as well. An earlier entry with the same id
        // then stays pending untouched.
        if (at <= clock->currentTime())
            throw platform::PlatformError(QStringLiteral("past"),
                                          QStringLiteral("time is not in the future"));
        scheduled.insert(request.id, {request, at, zone});
        co_return;
    }
    QCoro::Task<QList<int>> pendingRequestIds() override {
        ++pendingCalls;
        // QMap keeps its keys sorted, so the ids come out in ascending order whatever the order of
        // scheduling.
        QList<int> ids = scheduled.keys();
        co_return ids;
    }
    QCoro::Task<void> cancel(int id) override {
        cancelCalls.append(id);
        // A failed cancel leaves the entry pending. Cancelling an id that is not scheduled
        // succeeds without effect.
        if (cancelFailures.contains(id))
            throw platform::PlatformError(QStringLiteral("cancel_failed"), QStringLiteral("cannot cancel"));
        scheduled.remove(id);
        co_return;
    }
    QCoro::Task<void> reconcileSchedule() override {
        ++reconcileCalls;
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

    // The id is not compared with shown or scheduled, so a test can report a tap on a notification
    // this object never saw.
    void tap(const QString &payload, int id = 1) {
        Q_EMIT tapped(platform::NotificationResponse{id, payload});
    }
};

} // namespace vorlan::test
