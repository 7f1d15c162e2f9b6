#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <optional>

namespace vorlan::platform {

// What the system's now-playing display shows for the current recording.
struct MediaItem {
    QString id;
    QString title;
    QString album;
    QString artist;
    QUrl artUri;
    std::optional<qint64> durationMs;
    QVariantMap extras;
};

// The system's now-playing controls.
class MediaSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kMediaSession;
    using QObject::QObject;

    virtual QCoro::Task<void> configure() = 0;
};

} // namespace vorlan::platform
