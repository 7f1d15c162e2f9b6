#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace vorlan::platform {

// What the system's now-playing display shows for the current recording. It travels with the
// audio player's source.
struct MediaItem {
    QString id;
    QString title;
    QString album;
    QString artist;
    // A local file or an http(s) address; empty for none.
    QUrl artUri;
    std::optional<qint64> durationMs;
    bool playable = true;
    QString displayTitle;
    QString displaySubtitle;
    QString displayDescription;
    QVariantMap extras;

    friend bool operator==(const MediaItem &, const MediaItem &) = default;
};

} // namespace vorlan::platform

Q_DECLARE_METATYPE(vorlan::platform::MediaItem)
