#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace vorlan {

// The base of every failure Vorlan raises itself. It lives beside the plug-in interfaces so that the
// host's plug-ins and the app share it; message() is what() as text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    explicit Error(const std::string &what)
        : std::runtime_error(what), m_message(QString::fromStdString(what)) {}
    explicit Error(const char *what) : Error(std::string(what)) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace vorlan
