#pragma once

#include "platform/plugin_kinds.h"

#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace vorlan::platform {

// One file handed to the share sheet.
struct SharedFile {
    QString path;
    QString mimeType;
    QString name;
};

// Hands a picture or a text to the desktop for sharing.
class ShareSheet : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kShareSheet;
    using QObject::QObject;

    // Offers the text and the files; throws PlatformError when they could not be handed on.
    virtual QCoro::Task<void> share(QString text, QList<SharedFile> files) = 0;
};

} // namespace vorlan::platform
