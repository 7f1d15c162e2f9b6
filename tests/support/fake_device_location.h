#pragma once

#include "platform/device_location.h"
#include "platform/platform_error.h"

#include "test_gate.h"

#include <QPointer>

#include <optional>

namespace vorlan::test {

// A scripted device position: services, permission, a fix or its failure, the last known fix.
class FakeDeviceLocation : public platform::DeviceLocation {
    Q_OBJECT
public:
    using Permission = platform::LocationPermission;

    bool servicesEnabled = true;
    Permission permission = Permission::WhileInUse;
    // What a request turns the permission into.
    Permission permissionAfterRequest = Permission::WhileInUse;
    // The fix, or none for a request that fails with `positionError`.
    std::optional<platform::GeoPosition> position = platform::GeoPosition{51.5072, -0.1276};
    QString positionError = QStringLiteral("no fix");
    std::optional<platform::GeoPosition> lastKnown;
    // When set, a position request waits for it to open first.
    QPointer<TestGate> positionGate;

    int serviceQueries = 0;
    int permissionRequests = 0;
    int positionRequests = 0;
    std::optional<platform::PositionSettings> lastSettings;

    QCoro::Task<bool> isLocationServiceEnabled() override {
        ++serviceQueries;
        co_return servicesEnabled;
    }
    QCoro::Task<Permission> checkPermission() override { co_return permission; }
    QCoro::Task<Permission> requestPermission() override {
        ++permissionRequests;
        permission = permissionAfterRequest;
        co_return permission;
    }
    QCoro::Task<platform::GeoPosition> getCurrentPosition(platform::PositionSettings settings) override {
        ++positionRequests;
        lastSettings = settings;
        if (positionGate)
            co_await positionGate->wait();
        if (!position)
            throw platform::PlatformError(QStringLiteral("position"), positionError);
        co_return *position;
    }
    QCoro::Task<std::optional<platform::GeoPosition>> getLastKnownPosition() override { co_return lastKnown; }
};

} // namespace vorlan::test
