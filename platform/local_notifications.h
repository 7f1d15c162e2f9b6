#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace vorlan::platform {

// Shows notifications now or at zoned times and reports taps.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kLocalNotifications;
    using QObject::QObject;
};

} // namespace vorlan::platform
