#pragma once

#include <qcoro/qcorotask.h>

namespace vorlan {

class ApiService;

// Push messages for announcements. This desktop build has no push vendor yet: set-up completes
// without subscribing to anything.
class FirebasePushService {
public:
    static FirebasePushService &instance();

    QCoro::Task<void> initialize(ApiService *api);
    void dispose();
    bool isInitialized() const { return m_initialized; }

private:
    ApiService *m_api = nullptr;
    bool m_initialized = false;
};

// What runs for a push message that arrives while the app is in the background.
QCoro::Task<void> firebaseMessagingBackgroundHandler();

} // namespace vorlan
