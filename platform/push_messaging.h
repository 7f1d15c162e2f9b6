#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace vorlan::platform {

// Start-up of the push messaging service.
class PushCore : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kPushCore;
    using QObject::QObject;
};

// Permission, topic subscriptions and incoming push messages.
class PushMessaging : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kPushMessaging;
    using QObject::QObject;
};

} // namespace vorlan::platform
