#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>

namespace vorlan::platform {

// Hands a picture or a text to the desktop for sharing.
class ShareSheet : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kShareSheet;
    using QObject::QObject;
};

} // namespace vorlan::platform
