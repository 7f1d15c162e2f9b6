/*
 * Implements the loaded item: a surah, a reciter, a list of verses and an index into it.
 * currentVerse decides whether the index points at a verse; verseNumber and qmlCurrentVerse build
 * on its answer, so they agree on when there is none. copyWith derives a new item instead of
 * changing this one, and sameAs compares two items by their contents.
 */
#include "app/models/now_playing.h"

#include "app/models/qml_values.h"

namespace vorlan {

NowPlaying::NowPlaying(Surah surah, Reciter reciter, QList<Verse> verses, int currentVerseIndex,
                       bool isFullSurahMode, QString audioUrl, bool isExternalSource,
                       std::optional<QString> externalSourceLabel)
    : m_surah(std::move(surah)), m_reciter(std::move(reciter)), m_verses(std::move(verses)),
      m_currentVerseIndex(currentVerseIndex), m_isFullSurahMode(isFullSurahMode),
      m_audioUrl(std::move(audioUrl)), m_isExternalSource(isExternalSource),
      m_externalSourceLabel(std::move(externalSourceLabel)) {}

// Takes the index unchecked and keeps the mode; currentVerse does the range test later.
NowPlaying NowPlaying::copyWith(QString audioUrl, int currentVerseIndex) const {
    NowPlaying copy = *this;
    copy.m_audioUrl = std::move(audioUrl);
    copy.m_currentVerseIndex = currentVerseIndex;
    return copy;
}

// Numbers, flags and short texts come first; && stops at the first difference, so the loop over
// the verses runs only when everything else matches.
bool NowPlaying::sameAs(const NowPlaying &other) const {
    const auto sameSurah = [](const Surah &a, const Surah &b) {
        return a.id() == b.id() && a.name() == b.name() && a.nameEn() == b.nameEn() &&
               a.nameTr() == b.nameTr() && a.verses() == b.verses() && a.juz() == b.juz() &&
               a.revelation() == b.revelation();
    };
    const auto sameReciter = [](const Reciter &a, const Reciter &b) {
        return a.id() == b.id() && a.name() == b.name() && a.nameAr() == b.nameAr() &&
               a.supportsVersePlayback() == b.supportsVersePlayback();
    };
    const auto sameVerses = [](const QList<Verse> &a, const QList<Verse> &b) {
        // A copy of the item shares its list, which settles it at once.
        if (a.size() != b.size() || a.constData() == b.constData())
            return a.size() == b.size();
        // Both sizes are equal here, so i is valid in either list.
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].verseNumber() != b[i].verseNumber() || a[i].audioUrl() != b[i].audioUrl() ||
                a[i].surahNumber() != b[i].surahNumber())
                return false;
        }
        return true;
    };
    return m_currentVerseIndex == other.m_currentVerseIndex && m_isFullSurahMode == other.m_isFullSurahMode &&
           m_isExternalSource == other.m_isExternalSource && m_audioUrl == other.m_audioUrl &&
           m_externalSourceLabel == other.m_externalSourceLabel && sameSurah(m_surah, other.m_surah) &&
           sameReciter(m_reciter, other.m_reciter) && sameVerses(m_verses, other.m_verses);
}

std::optional<Verse> NowPlaying::currentVerse() const {
    // Testing the range first keeps at() valid: with 7 verses the indexes 0 to 6 pass, while -1
    // and 7 give no verse.
    if (m_isFullSurahMode || m_currentVerseIndex < 0 || m_currentVerseIndex >= m_verses.size())
        return std::nullopt;
    return m_verses.at(m_currentVerseIndex);
}

qint64 NowPlaying::verseNumber() const {
    const std::optional<Verse> verse = currentVerse();
    return verse ? verse->verseNumber() : 0;
}

bool NowPlaying::hasNextVerse() const {
    // size() is signed, so an empty list gives -1 and index -1 has no next verse. With 7 verses,
    // index 5 has a next one and index 6 has none.
    return !m_isFullSurahMode && m_currentVerseIndex < m_verses.size() - 1;
}

QVariantList NowPlaying::qmlVerses() const {
    return toVariantList(m_verses);
}

QVariant NowPlaying::qmlExternalSourceLabel() const {
    return orNull(m_externalSourceLabel);
}

QVariant NowPlaying::qmlCurrentVerse() const {
    return orNull(currentVerse());
}

} // namespace vorlan
