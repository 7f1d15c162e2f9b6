/*
 * Pins down how the player spotlight turns a playback moment into a verse, a progress within it
 * and a window of words. The small tests feed literal tables to the helper functions one at a
 * time, and the last test runs the same choices together through spotlightViewFor. Fixtures are
 * built as JSON and parsed by fromJson, so they depend on the key names the models read.
 */
#include "app/providers/player_spotlight_provider.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using nlohmann::ordered_json;

// Each row is verse number, start and end in milliseconds. Passing false for compatible yields
// timings that spotlightViewFor must ignore.
ChapterAyahTimings timingsOf(std::initializer_list<std::array<qint64, 3>> rows, bool compatible = true) {
    ordered_json verses = ordered_json::array();
    for (const auto &row : rows)
        verses.push_back({{"verseNumber", row[0]}, {"fromMs", row[1]}, {"toMs", row[2]}});
    return ChapterAyahTimings::fromJson({{"compatible", compatible}, {"verses", verses}});
}

// Verse numbers come from the list position plus one, so the texts must be given in order from
// verse 1.
QuranReading readingOf(qint64 surah, const QStringList &arabic) {
    ordered_json verses = ordered_json::array();
    for (qsizetype i = 0; i < arabic.size(); ++i)
        verses.push_back(
            {{"verseNumber", i + 1}, {"arabicText", arabic[i].toStdString()}, {"translationText", ""}});
    return QuranReading::fromJson({{"surah",
                                    {{"id", surah},
                                     {"name", ""},
                                     {"nameEn", "S"},
                                     {"verses", arabic.size()},
                                     {"juz", 1},
                                     {"revelation", "meccan"}}},
                                   {"verses", verses}});
}

const QString kBismillah = QStringLiteral(u"بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ");

TEST(VerseAtTime, GapsBelongToTheNextVerse) {
    const auto timings = timingsOf({{1, 0, 4000}, {2, 5000, 9000}, {3, 9500, 12000}}).verses();
    // An end time still belongs to its own verse, so 4000 gives 1, while 4500 lies in the gap
    // before 5000 and gives 2. Times outside the recording hold to the first or last verse.
    const std::pair<qint64, qint64> cases[] = {{4500, 2}, {12500, 3}, {-10, 1}, {0, 1},
                                               {4000, 1}, {9000, 2},  {9200, 3}};
    for (const auto &[time, verse] : cases)
        EXPECT_EQ(verseAtTimeMs(time, timings), verse) << time;
    EXPECT_EQ(verseAtTimeMs(500, {}), 1);
}

TEST(VerseAtProgress, WalksTheWeights) {
    const QList<qint64> weights{32, 64, 32};
    // The weights sum to 128, so the verses meet at 0.25 and 0.75. A fraction exactly on a border
    // opens the next verse, unlike an end time above.
    const std::pair<double, qint64> cases[] = {{0.25, 2}, {0.0, 1},  {1.0, 3}, {-1.0, 1},
                                               {7.0, 3},  {0.74, 2}, {0.76, 3}};
    for (const auto &[fraction, verse] : cases)
        EXPECT_EQ(verseAtProgressWeighted(weights, fraction), verse) << fraction;
    EXPECT_EQ(verseAtProgressWeighted({}, 0.5), 1);
    EXPECT_EQ(verseAtProgressWeighted({0, 0}, 0.5), 1);
    // Half of 128 is 64; less the 32 before verse 2, that leaves 32 of its 64, hence 0.5.
    EXPECT_DOUBLE_EQ(_verseProgressFromWeights(2, weights, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(_verseProgressFromWeights(9, weights, 1.0), 1.0);
}

TEST(VerseProgress, FollowsTheVerseTiming) {
    // Verse 2 starts and ends at 3000, which checks that a span of zero length yields 0 instead of
    // a division by zero.
    const auto timings = timingsOf({{1, 1000, 3000}, {2, 3000, 3000}}).verses();
    EXPECT_DOUBLE_EQ(_verseProgressFromTimings(2000, 1, timings), 0.5);
    EXPECT_DOUBLE_EQ(_verseProgressFromTimings(500, 1, timings), 0.0);
    EXPECT_DOUBLE_EQ(_verseProgressFromTimings(3500, 2, timings), 0.0); // empty span
    EXPECT_DOUBLE_EQ(_verseProgressFromTimings(2000, 7, timings), 0.0);
}

TEST(Bismillah, StripsOnlyWhereTheRecordingCarriesItApart) {
    struct Case {
        bool fullSurah;
        const char *reciter;
        qint64 surah;
        bool strip;
    };
    // Surah 1 counts the bismillah as its own first verse and surah 9 has none, so neither loses
    // it. The padded capitals must give the same answer as the plain lower-case name.
    const Case cases[] = {
        {true, "alderun", 2, true},  {true, " SOVIK ", 2, false},  {true, "alderun", 1, false},
        {true, "alderun", 9, false}, {false, "alderun", 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shouldStripOpeningBismillah(c.fullSurah, c.reciter, c.surah), c.strip)
            << c.reciter << c.surah;

    EXPECT_TRUE(_startsWithBismillah(kBismillah + QStringLiteral(u" الٓمٓ")));
    EXPECT_EQ(_stripOpeningBismillah(QStringLiteral("  ") + kBismillah + QStringLiteral(u"  الٓمٓ ")),
              QStringLiteral(u"الٓمٓ"));
    // Only three of the four words are present, so this is no full opening.
    EXPECT_FALSE(_startsWithBismillah(QStringLiteral(u"بسم الله الرحمن")));
    EXPECT_EQ(_normalizeArabicWord(QStringLiteral(u"ٱلرَّحْمَٰنِ")), QStringLiteral(u"الرحمن"));
}

TEST(VerseWeights, CountLettersWithAFloorAndDropTheStrippedOpening) {
    const QuranReading reading = readingOf(
        2, {kBismillah + QStringLiteral(u" الٓمٓ"), QString(40, QChar(0x0628)), QStringLiteral(u"قصير")});
    // The first verse keeps five code points once the opening is gone and is raised to the floor
    // of 32; the forty letters of the second stay 40.
    const auto stripped = spotlightVerseWeights(reading, {2, "alderun", true});
    EXPECT_EQ(stripped, (QList<qint64>{32, 40, 32}));
    // The expected value counts code points of the whole text, so vowel marks and spaces add to
    // the weight too.
    const auto kept = spotlightVerseWeights(reading, {2, "sovik", true});
    EXPECT_EQ(kept[0], std::max<qint64>(32, (kBismillah + QStringLiteral(u" الٓمٓ")).toStdU32String().size()));
}

TEST(WordWindow, ShowsTheCurrentWordWithItsNeighbours) {
    struct Case {
        int words;
        double progress;
        int start, end, current;
    };
    // The end is exclusive. Four or five words show two at a time, six or seven show three. With 7
    // words at 1.0 the current index is held to 6 and the window slides back to 4-7 to stay full.
    const Case cases[] = {
        {5, 0.99, 3, 5, 4}, {7, 0.0, 0, 3, 0}, {7, 0.5, 2, 5, 3},
        {7, 1.0, 4, 7, 6},  {4, 0.3, 0, 2, 1}, {6, 0.4, 1, 4, 2},
    };
    for (const Case &c : cases) {
        QStringList words;
        for (int i = 0; i < c.words; ++i)
            words << QStringLiteral("w%1").arg(i);
        // Joining with two blanks checks that repeated spaces produce no empty words.
        const auto window = spotlightWordWindow(words.join("  "), c.progress);
        EXPECT_FALSE(window.wholeText);
        EXPECT_EQ(window.start, c.start) << c.words << " " << c.progress;
        EXPECT_EQ(window.end, c.end) << c.words << " " << c.progress;
        EXPECT_EQ(window.current, c.current) << c.words << " " << c.progress;
    }
    EXPECT_TRUE(spotlightWordWindow("a b c", 0.5).wholeText);
    EXPECT_TRUE(spotlightWordWindow("   ", 0.5).words.isEmpty());
    EXPECT_EQ(spotlightWordWindow("a b c d e", 0.99).identity(), "3-5-4");
}

TEST(SpotlightView, PicksTheVerseFromTimingsOrWeights) {
    PlayerSpotlightData data;
    data.reading = readingOf(
        2, {kBismillah + QStringLiteral(u" الٓمٓ"), QStringLiteral(u"ذَٰلِكَ ٱلْكِتَٰبُ"), QStringLiteral(u"ثالث")});
    data.verseWeights = {32, 64, 32};
    data.timings = timingsOf({{1, 7000, 9000}, {2, 9000, 12000}, {3, 12000, 15000}});

    SpotlightMoment m;
    m.fullSurahMode = true;
    m.durationMs = 15000;
    m.stripBismillah = true;
    m.positionMs = 5000;
    EXPECT_EQ(spotlightViewFor(data, m).kind, SpotlightView::Kind::BeforeFirstVerse);
    // Verse 1 runs from 7000 to 9000, so 8000 is halfway through it.
    m.positionMs = 8000;
    auto view = spotlightViewFor(data, m);
    EXPECT_EQ(view.kind, SpotlightView::Kind::Verse);
    EXPECT_EQ(view.verse, 1);
    EXPECT_EQ(view.text, QStringLiteral(u"الٓمٓ"));
    EXPECT_DOUBLE_EQ(view.progressInVerse, 0.5);

    // A dragged slider wins over the position.
    m.previewProgress = 0.9;
    EXPECT_EQ(spotlightViewFor(data, m).verse, 3);

    // Timings that do not fit the recording fall back to the weights.
    data.timings = timingsOf({{1, 7000, 9000}}, false);
    m.previewProgress.reset();
    m.positionMs = 3750; // a quarter of the track
    EXPECT_EQ(spotlightViewFor(data, m).verse, 2);

    // Verse mode shows the loaded verse with the track's own progress.
    m.fullSurahMode = false;
    // The reading has three verses, so a loaded number of 9 is held to the last one.
    m.loadedVerseNumber = 9;
    m.positionMs = 7500;
    view = spotlightViewFor(data, m);
    EXPECT_EQ(view.verse, 3);
    EXPECT_DOUBLE_EQ(view.progressInVerse, 0.5);
}

} // namespace
} // namespace vorlan
