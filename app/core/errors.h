#pragma once

#include "platform/error.h"

#include <QString>

#include <exception>
#include <string>

namespace vorlan {

// The one failure whose sentence reaches the user; statusCode is the answer's status or a code the
// client chose (400, 408, 500, 503).
class ApiException : public Error {
public:
    ApiException(QString message, int statusCode) : Error(message), m_statusCode(statusCode) {}
    int statusCode() const { return m_statusCode; }

private:
    int m_statusCode;
};

// A wait that expired (the work it bounded may go on).
class TimeoutError : public Error {
public:
    explicit TimeoutError(const std::string &what = "operation timed out") : Error(what) {}
};

// The operating system's network failure: refused, unreachable, name not found, reset.
class SocketError : public Error {
public:
    using Error::Error;
};

// The HTTP client's own failure, including a request it aborted.
class HttpClientError : public Error {
public:
    using Error::Error;
};

// Input that is not what a reader expects: undecodable JSON or a value of the wrong kind.
class FormatError : public Error {
public:
    using Error::Error;
};

// The text of an error for log lines: our own failures by their message, anything else by what().
QString errorText(std::exception_ptr error);

} // namespace vorlan
