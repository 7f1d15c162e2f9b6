#pragma once

#include "app/models/reciter.h"
#include "app/models/surah.h"
#include "app/models/verse.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <qqmlintegration.h>

#include <optional>

namespace vorlan {

// The item the player has loaded: a reciter's surah (whole or verse by verse) or a library track.
class NowPlaying {
    Q_GADGET
    QML_VALUE_TYPE(nowPlaying)
    Q_PROPERTY(vorlan::Surah surah READ surah CONSTANT)
    Q_PROPERTY(vorlan::Reciter reciter READ reciter CONSTANT)
    Q_PROPERTY(QVariantList verses READ qmlVerses CONSTANT)
    Q_PROPERTY(int currentVerseIndex READ currentVerseIndex CONSTANT)
    Q_PROPERTY(bool isFullSurahMode READ isFullSurahMode CONSTANT)
    Q_PROPERTY(QString audioUrl READ audioUrl CONSTANT)
    Q_PROPERTY(bool isExternalSource READ isExternalSource CONSTANT)
    Q_PROPERTY(QVariant externalSourceLabel READ qmlExternalSourceLabel CONSTANT)
    Q_PROPERTY(QVariant currentVerse READ qmlCurrentVerse CONSTANT)
    Q_PROPERTY(qint64 verseNumber READ verseNumber CONSTANT)
    Q_PROPERTY(bool hasNextVerse READ hasNextVerse CONSTANT)
public:
    NowPlaying() = default;
    NowPlaying(Surah surah, Reciter reciter, QList<Verse> verses, int currentVerseIndex, bool isFullSurahMode,
               QString audioUrl, bool isExternalSource = false,
               std::optional<QString> externalSourceLabel = std::nullopt);

    const Surah &surah() const { return m_surah; }
    const Reciter &reciter() const { return m_reciter; }
    const QList<Verse> &verses() const { return m_verses; }
    // -1 in full-surah mode.
    int currentVerseIndex() const { return m_currentVerseIndex; }
    bool isFullSurahMode() const { return m_isFullSurahMode; }
    const QString &audioUrl() const { return m_audioUrl; }
    bool isExternalSource() const { return m_isExternalSource; }
    const std::optional<QString> &externalSourceLabel() const { return m_externalSourceLabel; }

    // The same item moved to another recording of it.
    NowPlaying copyWith(QString audioUrl, int currentVerseIndex) const;
    // Everything that tells two items apart, the verses included.
    bool sameAs(const NowPlaying &other) const;
    // None in full-surah mode or when the index is outside the verses.
    std::optional<Verse> currentVerse() const;
    // 0 when there is no current verse.
    qint64 verseNumber() const;
    bool hasNextVerse() const;

private:
    QVariantList qmlVerses() const;
    QVariant qmlExternalSourceLabel() const;
    QVariant qmlCurrentVerse() const;

    Surah m_surah;
    Reciter m_reciter;
    QList<Verse> m_verses;
    int m_currentVerseIndex = -1;
    bool m_isFullSurahMode = true;
    QString m_audioUrl;
    bool m_isExternalSource = false;
    std::optional<QString> m_externalSourceLabel;
};

// What an update does with the loaded item. Not naming it keeps it; naming an item or none
// replaces it, so `{.nowPlaying = std::nullopt}` clears it.
class NowPlayingChange {
public:
    NowPlayingChange() = default;
    NowPlayingChange(NowPlaying item) : m_given(true), m_item(std::move(item)) {}
    NowPlayingChange(std::optional<NowPlaying> item) : m_given(true), m_item(std::move(item)) {}
    NowPlayingChange(std::nullopt_t) : m_given(true) {}

    bool given() const { return m_given; }
    const std::optional<NowPlaying> &item() const { return m_item; }

private:
    bool m_given = false;
    std::optional<NowPlaying> m_item;
};

} // namespace vorlan

Q_DECLARE_METATYPE(vorlan::NowPlaying)
