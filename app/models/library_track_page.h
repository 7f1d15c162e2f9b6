#pragma once

#include "app/models/library_track.h"

#include <QList>
#include <QMetaType>
#include <QVariantList>
#include <qqmlintegration.h>

namespace vorlan {

// One page of library tracks.
class LibraryTrackPageResult {
    Q_GADGET
    QML_VALUE_TYPE(libraryTrackPageResult)
    Q_PROPERTY(QVariantList tracks READ qmlTracks CONSTANT)
    Q_PROPERTY(qint64 total READ total CONSTANT)
public:
    LibraryTrackPageResult() = default;
    LibraryTrackPageResult(QList<LibraryTrack> tracks, qint64 total);

    const QList<LibraryTrack> &tracks() const { return m_tracks; }
    // The number of tracks that match, over all pages.
    qint64 total() const { return m_total; }

private:
    QVariantList qmlTracks() const;

    QList<LibraryTrack> m_tracks;
    qint64 m_total = 0;
};

} // namespace vorlan
