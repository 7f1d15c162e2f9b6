#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>

namespace vorlan::platform {

// The device's position; unavailable or denied is a normal answer.
class DeviceLocation : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kDeviceLocation;
    using QObject::QObject;
};

} // namespace vorlan::platform
