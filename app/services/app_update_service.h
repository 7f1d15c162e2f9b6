#pragma once

#include <qcoro/qcorotask.h>

namespace vorlan {

// The desktop build has no store to send the user to: the prompt does nothing.
class AppUpdateService {
public:
    static AppUpdateService &instance();
    QCoro::Task<void> promptForUpdate() { co_return; }
};

} // namespace vorlan
