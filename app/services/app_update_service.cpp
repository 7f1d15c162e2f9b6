/*
 * Holds the one shared service in a function-local static, built on first use.
 */
#include "app/services/app_update_service.h"

namespace vorlan {

AppUpdateService &AppUpdateService::instance() {
    static AppUpdateService service;
    return service;
}

} // namespace vorlan
