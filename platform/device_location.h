#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace vorlan::platform {

enum class LocationPermission { Denied, DeniedForever, WhileInUse, Always, Undetermined };

struct GeoPosition {
    double latitude = 0;  // degrees north
    double longitude = 0; // degrees east
};

struct PositionSettings {
    bool highAccuracy = true;
    double distanceFilterMeters = 0;
    // The whole wait for one fix.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(15);
};

// The device's position; unavailable or denied is a normal answer, never a failure.
class DeviceLocation : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kDeviceLocation;
    using QObject::QObject;

    // Whether the device can give a position at all.
    virtual QCoro::Task<bool> isLocationServiceEnabled() = 0;
    // The permission as it stands, without asking.
    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    // Asks (a prompt may show) and answers the permission afterwards.
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // One fix; throws PlatformError when none comes within the settings' time limit or access is refused.
    virtual QCoro::Task<GeoPosition> getCurrentPosition(PositionSettings settings) = 0;
    // The last fix the system knows of, if any.
    virtual QCoro::Task<std::optional<GeoPosition>> getLastKnownPosition() = 0;
};

} // namespace vorlan::platform
