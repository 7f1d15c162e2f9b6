/*
 * Works out which verse of a recitation is being heard, how far into it playback is, and which of
 * its words to show. loadPlayerSpotlightData gathers the surah's text, timings when a whole surah
 * plays, and a weight per verse; PlayerSpotlightDataFamily keeps the result under its key. For one
 * moment of playback, spotlightViewFor turns that data into a verse, its text and a progress, by
 * timings where they are usable and by weights otherwise. spotlightWordWindow takes such a text
 * and progress and picks the words. These calculations keep no state between calls, so they can be
 * repeated on every position change.
 */
#include "app/providers/player_spotlight_provider.h"

#include "app/providers/app_scope.h"
#include "app/services/api_service.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace vorlan {
namespace {

QStringList wordsOf(const QString &text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.trimmed().split(space, Qt::SkipEmptyParts);
}

qint64 sum(const QList<qint64> &values) {
    return std::accumulate(values.begin(), values.end(), qint64(0));
}

double clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

// Covers the same three fields as operator==, as a hash must: equal keys have to land on the same
// entry.
size_t qHash(const PlayerSpotlightKey &key, size_t seed) {
    return qHashMulti(seed, key.surahNumber, key.reciterId, key.isFullSurahMode);
}

// Reduces a vocalised word to bare letters so that spellings can be compared: marks and the
// stretching character U+0640 go, and alef wasla becomes plain alef. For example "ٱللَّهِ" becomes
// "الله".
QString _normalizeArabicWord(const QString &word) {
    static const QRegularExpression marks(
        QStringLiteral("[\\x{0610}-\\x{061A}\\x{064B}-\\x{065F}\\x{0670}\\x{06D6}-\\x{06ED}]"));
    QString out = word;
    out.remove(marks);
    out.remove(QChar(0x0640));
    out.replace(QChar(0x0671), QChar(0x0627));
    return out.trimmed();
}

// Compares just the first four words, so it holds both for a verse that goes on after the
// Bismillah and for one that consists of nothing else.
bool _startsWithBismillah(const QString &text) {
    const QStringList parts = wordsOf(text);
    if (parts.size() < 4)
        return false;
    static const QStringList opening{QStringLiteral(u"بسم"), QStringLiteral(u"الله"),
                                     QStringLiteral(u"الرحمن"), QStringLiteral(u"الرحيم")};
    for (int i = 0; i < 4; ++i) {
        if (_normalizeArabicWord(parts[i]) != opening[i])
            return false;
    }
    return true;
}

// When the Bismillah is cut, the remaining words are rejoined with single spaces; a verse made up
// of those four words alone becomes empty. Other text keeps its inner spacing.
QString _stripOpeningBismillah(const QString &text) {
    const QString trimmed = text.trimmed();
    if (!_startsWithBismillah(trimmed))
        return trimmed;
    return wordsOf(trimmed).mid(4).join(QLatin1Char(' ')).trimmed();
}

// In surah 1 the Bismillah is itself the first verse, and surah 9 has none, so neither loses its
// opening words.
bool shouldStripOpeningBismillah(bool isFullSurahMode, const QString &reciterId, qint64 surahNumber) {
    return isFullSurahMode && surahNumber != 1 && surahNumber != 9 &&
           reciterId.trimmed().toLower() != QLatin1String("sovik");
}

qint64 verseAtTimeMs(qint64 timeMs, const QList<ChapterAyahTiming> &timings) {
    if (timings.isEmpty())
        return 1;
    const qint64 t = std::max<qint64>(0, timeMs);
    for (const ChapterAyahTiming &timing : timings) {
        // Takes the first timing that contains the time or starts after it, which relies on
        // ascending order. With verse 1 at 0-5000 and verse 2 at 5200-9000, 5100 falls in the gap
        // and gives verse 2, while 5000 still gives verse 1 because the end is inclusive.
        if (timing.fromMs() > t || (timing.fromMs() <= t && t <= timing.toMs()))
            return timing.verseNumber();
    }
    return timings.last().verseNumber();
}

qint64 verseAtProgressWeighted(const QList<qint64> &weights, double fraction) {
    if (weights.isEmpty())
        return 1;
    const double f = clamp01(fraction);
    const qint64 total = sum(weights);
    if (total <= 0)
        return 1;
    double running = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        running += double(weights[i]);
        // The strict comparison puts a boundary in the following verse: with weights 100 and 300,
        // fraction 0.25 reaches 100, which is not below 100, so the answer is verse 2. Fraction 1
        // is never below the total and falls through to the last verse.
        if (f * double(total) < running)
            return i + 1;
    }
    return weights.size();
}

double _verseProgressFromTimings(qint64 timeMs, qint64 verse, const QList<ChapterAyahTiming> &timings) {
    const auto it = std::find_if(timings.begin(), timings.end(),
                                 [verse](const ChapterAyahTiming &t) { return t.verseNumber() == verse; });
    if (it == timings.end())
        return 0;
    // A timing of no length would divide by zero below. A time before the verse starts gives a
    // negative quotient, which the clamp turns into 0.
    const qint64 span = it->toMs() - it->fromMs();
    if (span <= 0)
        return 0;
    return clamp01(double(timeMs - it->fromMs()) / double(span));
}

double _verseProgressFromWeights(qint64 verse, const QList<qint64> &weights, double fraction) {
    if (weights.isEmpty())
        return 0;
    const qint64 v = std::clamp<qint64>(verse, 1, weights.size());
    const qint64 total = sum(weights);
    if (total <= 0)
        return 0;
    const qint64 before = std::accumulate(weights.begin(), weights.begin() + (v - 1), qint64(0));
    const qint64 w = weights[v - 1];
    if (w <= 0)
        return 0;
    // Measures the distance past the earlier verses in units of this verse's weight. With weights
    // 100 and 300, verse 2 and fraction 0.5, it is (200 - 100) / 300, about 0.33.
    return clamp01((clamp01(fraction) * double(total) - double(before)) / double(w));
}

// Index i must hold verse i + 1, since the weight functions map positions to verse numbers that
// way. A verse absent from the reading therefore still gets an entry, at the minimum weight.
QList<qint64> spotlightVerseWeights(const QuranReading &reading, const PlayerSpotlightKey &key) {
    QList<qint64> weights;
    const qint64 count = reading.surah().verses();
    const bool strip = shouldStripOpeningBismillah(key.isFullSurahMode, key.reciterId, key.surahNumber);
    for (qint64 number = 1; number <= count; ++number) {
        QString text;
        for (const QuranVerseReading &verse : reading.verses()) {
            if (verse.verseNumber() == number) {
                text = verse.arabicText();
                break;
            }
        }
        if (number == 1 && strip)
            text = _stripOpeningBismillah(text);
        // Converting to UTF-32 counts code points, vowel marks included, so a character stored as
        // a surrogate pair counts once.
        weights << std::max<qint64>(32, text.toStdU32String().size());
    }
    return weights;
}

std::optional<QString> _arabicForVerse(const QuranReading &reading, qint64 verse, bool stripBismillah) {
    for (const QuranVerseReading &v : reading.verses()) {
        if (v.verseNumber() != verse)
            continue;
        QString text = v.arabicText().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        // Stripping happens after the blank check, so the result can be an empty string here;
        // spotlightViewFor checks for that again.
        if (verse == 1 && stripBismillah)
            text = _stripOpeningBismillah(text);
        return text;
    }
    return std::nullopt;
}

QString SpotlightWordWindow::identity() const {
    return QStringLiteral("%1-%2-%3").arg(start).arg(end).arg(current);
}

SpotlightWordWindow spotlightWordWindow(const QString &text, double progressInVerse) {
    SpotlightWordWindow window;
    window.words = wordsOf(text);
    const int n = int(window.words.size());
    if (n == 0)
        return window;
    // Start and current stay 0 here, whatever the progress.
    if (n <= 3) {
        window.wholeText = true;
        window.end = n;
        return window;
    }
    // Progress 1 would give index n, one past the last word, hence the clamp. With 10 words and
    // progress 0.55 the current word is 5.
    window.current = std::clamp(int(std::floor(clamp01(progressInVerse) * n)), 0, n - 1);
    const int size = n >= 6 ? 3 : 2;
    // Starts one word before the current one, then shifts back if the window would run past the
    // end. With 10 words, current 5 shows words 4 to 6; current 9 would start at 8 but moves to 7,
    // so three words still show.
    int start = std::max(0, window.current - 1);
    if (start + size > n)
        start = n - size;
    window.start = std::clamp(start, 0, n - 1);
    window.end = std::clamp(window.start + size, window.start + 1, n);
    return window;
}

SpotlightView spotlightViewFor(const PlayerSpotlightData &data, const SpotlightMoment &m) {
    SpotlightView view;
    const qint64 verseCount = data.reading.surah().verses();
    const QList<ChapterAyahTiming> timings =
        data.timings ? data.timings->verses() : QList<ChapterAyahTiming>{};
    const bool useTimings =
        m.fullSurahMode && data.timings && data.timings->compatible() && !timings.isEmpty();

    // While the user drags, the preview replaces the real position; without a known duration it
    // cannot be turned into a time, so the real position stays.
    qint64 timeMs = m.positionMs;
    if (m.previewProgress && m.durationMs > 0)
        timeMs = qint64(std::llround(clamp01(*m.previewProgress) * double(m.durationMs)));
    double fraction = 0;
    if (m.previewProgress)
        fraction = *m.previewProgress;
    else if (m.durationMs > 0)
        fraction = clamp01(double(m.positionMs) / double(m.durationMs));

    if (m.fullSurahMode) {
        view.verse = useTimings ? verseAtTimeMs(timeMs, timings)
                                : verseAtProgressWeighted(data.verseWeights, fraction);
        view.progressInVerse = useTimings
                                   ? _verseProgressFromTimings(timeMs, view.verse, timings)
                                   : _verseProgressFromWeights(view.verse, data.verseWeights, fraction);
    } else {
        // The inner max keeps the upper bound at 1 or more when the surah reports no verses,
        // because std::clamp needs its bounds in order.
        view.verse = std::clamp<qint64>(m.loadedVerseNumber, 1, std::max<qint64>(1, verseCount));
        view.progressInVerse = fraction;
    }

    // Before the first timing starts, verseAtTimeMs already answers with that first verse. This
    // branch keeps the verse and its zero progress but leaves the text empty.
    if (useTimings && timeMs < timings.first().fromMs()) {
        view.kind = SpotlightView::Kind::BeforeFirstVerse;
        return view;
    }
    const auto text = _arabicForVerse(data.reading, view.verse, m.stripBismillah);
    // Without text the view stays Hidden, though its verse and progress are already filled in.
    if (!text || text->trimmed().isEmpty())
        return view;
    view.kind = SpotlightView::Kind::Verse;
    view.text = *text;
    return view;
}

// The callables hold a plain pointer to the client, so the client must outlive these sources and
// the loads started from them.
SpotlightSources SpotlightSources::live(ApiService &api) {
    ApiService *client = &api;
    return {
        [client](qint64 surahNumber) {
            return client->getQuranReading(int(surahNumber), kDefaultEditionSlug);
        },
        [client](QString reciterId, qint64 surahNumber) {
            return client->getChapterAyahTimings(std::move(reciterId), int(surahNumber));
        },
        [client](QString reciterId, qint64 surahNumber) {
            return client->getCachedChapterAyahTimings(std::move(reciterId), int(surahNumber));
        },
    };
}

// Both parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once a co_await suspends.
QCoro::Task<PlayerSpotlightData> loadPlayerSpotlightData(SpotlightSources sources, PlayerSpotlightKey key) {
    PlayerSpotlightData data;
    data.reading = co_await sources.getQuranReading(key.surahNumber);
    if (key.isFullSurahMode) {
        bool liveFailed = false;
        try {
            data.timings = co_await sources.getChapterAyahTimings(key.reciterId, key.surahNumber);
        } catch (...) {
            liveFailed = true;
        }
        // co_await is not allowed inside a handler.
        if (liveFailed)
            data.timings = co_await sources.getCachedChapterAyahTimings(key.reciterId, key.surahNumber);
    }
    // Computed even when timings arrived, because spotlightViewFor falls back to weights if the
    // timings are empty or not compatible.
    data.verseWeights = spotlightVerseWeights(data.reading, key);
    co_return data;
}

PlayerSpotlightDataFamily::PlayerSpotlightDataFamily(SourcesProvider sources, QObject *parent)
    : QObject(parent),
      // Not a coroutine itself: it hands its values to the named one, which outlives the lambda.
      m_entries([sources = std::move(sources)](
                    const PlayerSpotlightKey &key) { return loadPlayerSpotlightData(sources(), key); },
                decltype(m_entries)::Keep::Always) {}

// Hands out a bare pointer that stays valid through the family keeping its entries; callers must
// not delete it.
PlayerSpotlightEntry *PlayerSpotlightDataFamily::entry(const PlayerSpotlightKey &key) {
    return m_entries.acquire(key).get();
}

namespace {
// One slot shared by instance and resetInstanceForTests, so that a replaced family is what later
// calls find.
std::unique_ptr<PlayerSpotlightDataFamily> &familySlot() {
    static std::unique_ptr<PlayerSpotlightDataFamily> family;
    return family;
}
// The app scope is asked when the returned function runs, not when the family is built.
PlayerSpotlightDataFamily::SourcesProvider appSources() {
    return [] { return SpotlightSources::live(AppScope::instance().apiServiceProvider()); };
}
} // namespace

PlayerSpotlightDataFamily &PlayerSpotlightDataFamily::instance() {
    auto &family = familySlot();
    if (!family)
        family = std::make_unique<PlayerSpotlightDataFamily>(appSources());
    return *family;
}

// Replacing the family destroys the previous one, so references obtained from instance earlier
// must not be used afterwards.
void PlayerSpotlightDataFamily::resetInstanceForTests(SourcesProvider sources) {
    familySlot() = std::make_unique<PlayerSpotlightDataFamily>(sources ? std::move(sources) : appSources());
}

} // namespace vorlan
