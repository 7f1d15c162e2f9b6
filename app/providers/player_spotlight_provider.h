#pragma once

#include "app/core/async_value.h"
#include "app/core/async_value_family.h"
#include "app/models/ayah_timing.h"
#include "app/models/quran_reading.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vorlan {

class ApiService;

// What one spotlight load is for: a new surah, reciter or mode loads again.
struct PlayerSpotlightKey {
    qint64 surahNumber = 0;
    QString reciterId;
    bool isFullSurahMode = false;
    friend bool operator==(const PlayerSpotlightKey &, const PlayerSpotlightKey &) = default;
};
size_t qHash(const PlayerSpotlightKey &key, size_t seed = 0);

struct PlayerSpotlightData {
    QuranReading reading;
    std::optional<ChapterAyahTimings> timings;
    // One per verse number from 1 to the surah's verse count.
    QList<qint64> verseWeights;
};

QString _normalizeArabicWord(const QString &word);
bool _startsWithBismillah(const QString &text);
QString _stripOpeningBismillah(const QString &text);
// Full-surah recordings carry the opening Bismillah separately, except for these cases.
bool shouldStripOpeningBismillah(bool isFullSurahMode, const QString &reciterId, qint64 surahNumber);

qint64 verseAtTimeMs(qint64 timeMs, const QList<ChapterAyahTiming> &timings);
qint64 verseAtProgressWeighted(const QList<qint64> &weights, double fraction);
double _verseProgressFromTimings(qint64 timeMs, qint64 verse, const QList<ChapterAyahTiming> &timings);
double _verseProgressFromWeights(qint64 verse, const QList<qint64> &weights, double fraction);

// Each verse's share of a whole-surah track: its letters, at least 32.
QList<qint64> spotlightVerseWeights(const QuranReading &reading, const PlayerSpotlightKey &key);

// The verse's text as the card shows it, or none when there is none or it is blank.
std::optional<QString> _arabicForVerse(const QuranReading &reading, qint64 verse, bool stripBismillah);

// Which words of a verse stand in the card, and which one is being recited.
struct SpotlightWordWindow {
    QStringList words;        // every word of the verse
    int start = 0;            // first shown word
    int end = 0;              // one past the last shown word
    int current = 0;          // the word being recited
    bool wholeText = false;   // up to three words: the whole text, no window
    QString identity() const; // changes when the row must fade to a new one
};
SpotlightWordWindow spotlightWordWindow(const QString &text, double progressInVerse);

// What the card shows for one moment of playback.
struct SpotlightView {
    enum class Kind { Hidden, BeforeFirstVerse, Verse };
    Kind kind = Kind::Hidden;
    qint64 verse = 0;
    QString text;
    double progressInVerse = 0;
};

struct SpotlightMoment {
    bool fullSurahMode = false;
    qint64 loadedVerseNumber = 1; // the loaded item's verse (verse mode)
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    std::optional<double> previewProgress;
    bool stripBismillah = false;
};
SpotlightView spotlightViewFor(const PlayerSpotlightData &data, const SpotlightMoment &moment);

// Where the spotlight's data comes from; `live` asks the backend client.
struct SpotlightSources {
    std::function<QCoro::Task<QuranReading>(qint64 surahNumber)> getQuranReading;
    std::function<QCoro::Task<ChapterAyahTimings>(QString reciterId, qint64 surahNumber)>
        getChapterAyahTimings;
    std::function<QCoro::Task<std::optional<ChapterAyahTimings>>(QString reciterId, qint64 surahNumber)>
        getCachedChapterAyahTimings;

    // The reading in the default edition.
    static SpotlightSources live(ApiService &api);
};

// One load for a key: the reading, in full-surah mode the live timings or else the cached ones,
// and the weights. The reading's failure, or the cached read's, fails the load.
QCoro::Task<PlayerSpotlightData> loadPlayerSpotlightData(SpotlightSources sources, PlayerSpotlightKey key);

using PlayerSpotlightEntry = AsyncValue<PlayerSpotlightData>;

// The loads of the spotlight, one per key, made on first use and kept for the app's life; an
// entry that failed stays failed.
class PlayerSpotlightDataFamily : public QObject {
    Q_OBJECT
public:
    // Asked at the start of each load, so that the backend client is read when it is needed.
    using SourcesProvider = std::function<SpotlightSources()>;

    explicit PlayerSpotlightDataFamily(SourcesProvider sources, QObject *parent = nullptr);

    // The key's entry, started on first use; the family owns it.
    PlayerSpotlightEntry *entry(const PlayerSpotlightKey &key);
    qsizetype size() const { return m_entries.size(); }

    // The app's family, loading through the app scope's backend client.
    static PlayerSpotlightDataFamily &instance();
    // Tests start from an empty family with their own sources (none: the app's).
    static void resetInstanceForTests(SourcesProvider sources = {});

private:
    AsyncValueFamily<PlayerSpotlightKey, PlayerSpotlightData> m_entries;
};

inline PlayerSpotlightDataFamily &playerSpotlightDataProvider() {
    return PlayerSpotlightDataFamily::instance();
}

} // namespace vorlan
