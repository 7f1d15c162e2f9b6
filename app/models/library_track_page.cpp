/*
 * Stores one page of tracks with the total count, and converts the tracks to a variant list for
 * QML.
 */
#include "app/models/library_track_page.h"

#include "app/models/qml_values.h"

namespace vorlan {

LibraryTrackPageResult::LibraryTrackPageResult(QList<LibraryTrack> tracks, qint64 total)
    : m_tracks(std::move(tracks)), m_total(total) {}

QVariantList LibraryTrackPageResult::qmlTracks() const {
    return toVariantList(m_tracks);
}

} // namespace vorlan
