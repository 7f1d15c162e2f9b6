#pragma once

#include "app/core/errors.h"
#include "app/core/log.h"

#include <QString>

#include <exception>

namespace vorlan::player_log {

inline void logFailure(const QString &what, std::exception_ptr error) {
    logLine(QStringLiteral("[player] %1 failed: %2").arg(what, errorText(error)));
}

// The label a detached player task's failure is logged under.
inline QString logAs(const QString &what) {
    return QStringLiteral("[player] ") + what;
}

} // namespace vorlan::player_log
