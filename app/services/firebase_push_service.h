#pragma once

#include "platform/push_messaging.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace vorlan {

class ApiService;

// Push messages for announcements: subscribes to the announcements topic, shows a message that
// arrives while the app is in front and answers every message with an announcement poll.
class FirebasePushService : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kTopic = "vorlan-announcements";
    static constexpr const char *kInstallIdKey = "vorlan_push_install_id";

    static FirebasePushService &instance();
    // Tests start from a fresh service.
    static void resetInstanceForTests();
    ~FirebasePushService() override;

    // Never fails; a call while one runs, or after one succeeded, only replaces the client.
    QCoro::Task<void> initialize(ApiService *api);
    // Never fails.
    QCoro::Task<void> disablePrayerPushRegistration();
    void dispose();
    bool isInitialized() const { return m_initialized; }
    ApiService *api() const { return m_api; }

    // The installation id under which the backend knows this installation; made once.
    QCoro::Task<QString> getOrCreateInstallId();
    static QString newInstallId();

    QCoro::Task<void> handleForegroundMessage(platform::PushMessage message);
    QCoro::Task<void> handleOpenedMessage(platform::PushMessage message);

private:
    FirebasePushService() = default;
    QCoro::Task<void> subscribeToTopic(platform::PushMessaging &messaging);

    QMetaObject::Connection m_foregroundSubscription;
    QMetaObject::Connection m_openedSubscription;
    ApiService *m_api = nullptr;
    bool m_initialized = false;
    bool m_initializing = false;
};

// What runs for a push message that arrives while the app is in the background: it only starts
// the push service.
QCoro::Task<void> firebaseMessagingBackgroundHandler();

} // namespace vorlan
