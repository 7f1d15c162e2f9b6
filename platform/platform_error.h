#pragma once

#include <QString>

#include <stdexcept>

namespace vorlan::platform {

// A native service refused or failed a call; code is a short machine-readable reason.
class PlatformError : public std::runtime_error {
public:
    PlatformError(QString code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(std::move(code)) {}
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

} // namespace vorlan::platform
