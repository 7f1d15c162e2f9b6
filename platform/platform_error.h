#pragma once

#include "platform/error.h"

#include <QString>

namespace vorlan::platform {

// A native service refused or failed a call; code is a short machine-readable reason.
class PlatformError : public Error {
public:
    PlatformError(QString code, const QString &message) : Error(message), m_code(std::move(code)) {}
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

} // namespace vorlan::platform
