#include "app/services/firebase_push_service.h"

namespace vorlan {

FirebasePushService &FirebasePushService::instance() {
    static FirebasePushService service;
    return service;
}

QCoro::Task<void> FirebasePushService::initialize(ApiService *api) {
    m_api = api;
    m_initialized = true;
    co_return;
}

void FirebasePushService::dispose() {
    m_api = nullptr;
    m_initialized = false;
}

QCoro::Task<void> firebaseMessagingBackgroundHandler() {
    co_return;
}

} // namespace vorlan
