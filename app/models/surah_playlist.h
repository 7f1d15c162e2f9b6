#pragma once

#include "app/models/verse.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>

namespace vorlan {

// One reciter's audio for one surah. Built by ApiService, which checks that the whole-surah address is
// absolute and not empty.
class SurahPlaylist {
    Q_GADGET
    QML_VALUE_TYPE(surahPlaylist)
    Q_PROPERTY(QString fullSurahAudioUrl READ fullSurahAudioUrl CONSTANT)
    Q_PROPERTY(QVariantList verses READ qmlVerses CONSTANT)
    Q_PROPERTY(bool versePlaybackSupported READ versePlaybackSupported CONSTANT)
public:
    SurahPlaylist() = default;
    SurahPlaylist(QString fullSurahAudioUrl, QList<Verse> verses, bool versePlaybackSupported);

    const QString &fullSurahAudioUrl() const { return m_fullSurahAudioUrl; }
    // In the answer's order.
    const QList<Verse> &verses() const { return m_verses; }
    bool versePlaybackSupported() const { return m_versePlaybackSupported; }

private:
    QVariantList qmlVerses() const;

    QString m_fullSurahAudioUrl;
    QList<Verse> m_verses;
    bool m_versePlaybackSupported = true;
};

} // namespace vorlan
