#pragma once

#include <QString>

#include <exception>
#include <stdexcept>
#include <string>

namespace vorlan {

// The one failure whose sentence reaches the user; statusCode is the answer's status or a code the
// client chose (400, 408, 500, 503).
class ApiException : public std::exception {
public:
    ApiException(QString message, int statusCode)
        : m_message(std::move(message)), m_statusCode(statusCode), m_what(m_message.toStdString()) {}
    const QString &message() const { return m_message; }
    int statusCode() const { return m_statusCode; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    int m_statusCode;
    std::string m_what;
};

// A wait that expired (the work it bounded may go on).
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(const std::string &what = "operation timed out") : std::runtime_error(what) {}
};

// The operating system's network failure: refused, unreachable, name not found, reset.
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The HTTP client's own failure, including a request it aborted.
class HttpClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input that is not what a reader expects: undecodable JSON or a value of the wrong kind.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vorlan
