#pragma once

#include "app/services/api_service.h"

#include "fake_http_server.h"

#include <QHostAddress>
#include <QTcpServer>

#include <chrono>

namespace vorlan::test {

// No configured or development bases, and a short time-out so that failing cases end fast.
inline ApiTransportSettings fastSettings(QStringList developmentBases = {}) {
    using namespace std::chrono_literals;
    ApiTransportSettings settings;
    settings.configuredBaseUrl.clear();
    settings.developmentBaseUrls = std::move(developmentBases);
    settings.requestTimeout = 300ms;
    return settings;
}

// An address on this machine that nobody listens on.
inline QString deadBase() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

inline QString base(const FakeHttpServer &server) {
    return server.baseUrl().toString();
}

} // namespace vorlan::test
