#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>

namespace vorlan::platform {

// Saves pictures where the user keeps photos.
class PhotoLibrary : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kPhotoLibrary;
    using QObject::QObject;
};

} // namespace vorlan::platform
