#pragma once

#include "app/services/api_service.h"

#include "fake_http_server.h"

#include <QHostAddress>
#include <QTcpServer>

#include <chrono>
#include <memory>

namespace vorlan::test {

// No configured or development bases. The time-out is one that any answer of the fake server beats
// on a busy machine: a case that is about a time-out takes `timingOutSettings` instead.
inline ApiTransportSettings fastSettings(QStringList developmentBases = {}) {
    using namespace std::chrono_literals;
    ApiTransportSettings settings;
    settings.configuredBaseUrl.clear();
    settings.developmentBaseUrls = std::move(developmentBases);
    settings.requestTimeout = 30s;
    return settings;
}

// A client with no base at all: whatever it is asked never reaches a backend.
inline std::unique_ptr<ApiService> noBackendApi() {
    return std::make_unique<ApiService>(std::nullopt, nullptr, fastSettings());
}

// For cases that wait for a silent base to time out: short enough to end soon, long enough that a
// small answer from another base still lands inside it on a busy machine.
inline ApiTransportSettings timingOutSettings(QStringList developmentBases = {}) {
    using namespace std::chrono_literals;
    ApiTransportSettings settings = fastSettings(std::move(developmentBases));
    settings.requestTimeout = 2s;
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
