/*
 * Stores a surah's audio address and verses as given, and builds a fresh QVariantList of the
 * verses each time QML reads them.
 */
#include "app/models/surah_playlist.h"

#include "app/models/qml_values.h"

namespace vorlan {

SurahPlaylist::SurahPlaylist(QString fullSurahAudioUrl, QList<Verse> verses, bool versePlaybackSupported)
    : m_fullSurahAudioUrl(std::move(fullSurahAudioUrl)), m_verses(std::move(verses)),
      m_versePlaybackSupported(versePlaybackSupported) {}

QVariantList SurahPlaylist::qmlVerses() const {
    return toVariantList(m_verses);
}

} // namespace vorlan
