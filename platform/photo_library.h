#pragma once

#include "platform/plugin_kinds.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace vorlan::platform {

// Saves pictures where the user keeps photos.
class PhotoLibrary : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kPhotoLibrary;
    using QObject::QObject;

    // Asks to add pictures to albums; answers whether that is allowed.
    virtual QCoro::Task<bool> requestAddPermission() = 0;
    // Adds the PNG bytes as a new picture named `name` to the album, made when missing; never
    // replaces a picture already there. Answers where it went; throws PlatformError on failure.
    virtual QCoro::Task<QString> addImage(QByteArray png, QString name, QString album) = 0;
};

} // namespace vorlan::platform
