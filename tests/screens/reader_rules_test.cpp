/*
 * Checks the reader's rules as plain functions, from a reading built in memory to the rows, texts
 * and colour ranges made of it. The Basmala decision runs through most of it: when the block is
 * shown, the phrase must leave the first verse in the cards and on the Arabic page alike, and the
 * tajweed ranges must still point at the right letters in the shortened text. The rest pins
 * digits, page sizes, font fallbacks and the normalisation that recognises the phrase. Ranges are
 * offsets into the final text in UTF-16 units, so a mark counts as a unit of its own.
 */
#include "app/screens/quran_reader/quran_reader_rules.h"
#include "app/services/tajweed_parser.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using Kind = ReaderContentElement::Kind;

// These literals are compared exactly, marks included, so retyping them with other code points
// changes what the tests mean.
const QString kBasmala = QStringLiteral(u"بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ");
// The same phrase with tatweel and plain alef: still the Basmala.
const QString kBasmalaTatweel = QStringLiteral(u"بِسْمِ ٱللَّـهِ ٱلرَّحْمَـٰنِ الرَّحِيمِ");
const QString kAlifLamMim = QStringLiteral(u"الٓمٓ");
const QString kDhalika = QStringLiteral(u"ذَٰلِكَ ٱلْكِتَٰبُ");

// The surah's verse count is the length of the list, while the numbers are free: a list may start
// at 5 or jump from 2 to 10, as a focused reading does.
QuranReading readingOf(qint64 surah, QList<QPair<qint64, QString>> verses) {
    QList<QuranVerseReading> list;
    for (const auto &[number, arabic] : verses)
        list.append(QuranVerseReading(number, arabic, QStringLiteral("Translation %1").arg(number)));
    return QuranReading(Surah(surah, QStringLiteral(u"سورة"), QStringLiteral("Surah"),
                              QStringLiteral("Meaning"), qint64(verses.size()), 1, QStringLiteral("meccan")),
                        QuranEdition(), list);
}

QList<Kind> kindsOf(const QList<ReaderContentElement> &content) {
    QList<Kind> kinds;
    for (const ReaderContentElement &element : content)
        kinds << element.kind;
    return kinds;
}

// Passed to verseArabicText and arabicPageText, which take the parser as an argument.
QList<ColouredRun> parse(const QString &text) {
    return parseTajweed(text);
}

// The Basmala block and what each verse then shows, in the verse cards and on the Arabic page.
TEST(ReaderBasmala, TheBlockAndTheVerseTextsFollowTheSurahAndTheFirstVerse) {
    // The block depends on the surah and on the number of the first verse, not on its words: surah
    // 2 from verse 1 has it even when the verse opens differently, and from verse 5 it has none.
    // Surahs 1 and 9 have none at all. The phrase is cut just where the block stands, and a verse
    // left empty by the cut gets no card.
    const struct {
        const char *name;
        QuranReading reading;
        bool block;
        QList<int> cards;   // the verse numbers that get a card
        QString firstShown; // what the first card's Arabic reads
        QString pageStart;  // the Arabic page's first verse text
    } cases[] = {
        {"Al-Fatihah keeps its first verse whole",
         readingOf(1, {{1, kBasmala}, {2, kAlifLamMim}}),
         false,
         {1, 2},
         kBasmala,
         kBasmala},
        {"At-Tawbah has no block", readingOf(9, {{1, kDhalika}}), false, {1}, kDhalika, kDhalika},
        {"a first verse that is the Basmala alone is left out",
         readingOf(2, {{1, kBasmala}, {2, kDhalika}}),
         true,
         {2},
         kDhalika,
         kDhalika},
        {"the words after the Basmala stay",
         readingOf(2, {{1, kBasmala + " " + kAlifLamMim}, {2, kDhalika}}),
         true,
         {1, 2},
         kAlifLamMim,
         kAlifLamMim},
        {"tatweel and alef do not hide the phrase",
         readingOf(20, {{1, kBasmalaTatweel + " " + kAlifLamMim}}),
         true,
         {1},
         kAlifLamMim,
         kAlifLamMim},
        {"other first words are shown whole",
         readingOf(2, {{1, QStringLiteral(u"بِسْمِ ٱللَّهِ ") + kDhalika}}),
         true,
         {1},
         QStringLiteral(u"بِسْمِ ٱللَّهِ ") + kDhalika,
         QStringLiteral(u"بِسْمِ ٱللَّهِ ") + kDhalika},
        {"a focused first verse has the block",
         readingOf(2, {{1, kBasmala + " " + kAlifLamMim}}),
         true,
         {1},
         kAlifLamMim,
         kAlifLamMim},
        {"a focused later verse has none",
         readingOf(2, {{5, kBasmala + " " + kDhalika}}),
         false,
         {5},
         kBasmala + " " + kDhalika,
         kBasmala + " " + kDhalika},
        {"no verses: the cards around them only", readingOf(2, {}), false, {}, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reader::_shouldRenderSurahBasmala(c.reading), c.block);
        const QList<ReaderContentElement> english = readerContent(c.reading, false);
        QList<int> cards;
        for (const ReaderContentElement &element : english) {
            if (element.kind == Kind::VerseCard)
                cards << int(c.reading.verses()[element.verseIndex].verseNumber());
        }
        EXPECT_EQ(cards, c.cards);
        if (!cards.isEmpty()) {
            // The number came from a card of this same reading, so the search finds a verse and
            // its result can be dereferenced.
            const QuranVerseReading &first =
                *std::find_if(c.reading.verses().begin(), c.reading.verses().end(),
                              [&](const QuranVerseReading &v) { return v.verseNumber() == cards.first(); });
            EXPECT_EQ(verseArabicText(c.reading, first, std::nullopt, parse).text, c.firstShown);
        }
        // A null map means no tajweed markup, so the page is built from the plain verses.
        const ArabicText page = arabicPageText(c.reading, nullptr, parse);
        // The end marker is part of the expected start, so words left over after the first verse
        // fail too. With no cards there is no first verse to compare, and the second condition
        // lets the case pass.
        EXPECT_TRUE(page.text.startsWith(c.pageStart + verseEndMarker(c.cards.value(0))) || c.cards.isEmpty())
            << page.text.toStdString();
        const QList<Kind> arabicKinds = kindsOf(readerContent(c.reading, true));
        QList<Kind> want{Kind::SurahHero};
        if (c.block)
            want << Kind::Basmala;
        // The Arabic page is one row however many verses there are, and it stands even for a
        // reading without verses.
        want << Kind::ArabicPage << Kind::NextSurah << Kind::Gap;
        EXPECT_EQ(arabicKinds, want);
    }
}

TEST(ReaderBasmala, TheGlyphIsLargerInArabicAndTheNextCardKnowsTheEnds) {
    for (const bool arabic : {false, true}) {
        const QList<ReaderContentElement> content = readerContent(readingOf(2, {{1, kBasmala}}), arabic);
        ASSERT_EQ(content[1].kind, Kind::Basmala);
        EXPECT_EQ(content[1].basmalaSize, arabic ? 68 : 56);
    }
    const struct {
        qint64 surah;
        bool previous, next;
    } ends[] = {{1, false, true}, {2, true, true}, {113, true, true}, {114, true, false}};
    // Readings without verses are enough here, because the ends follow from the surah number: 1
    // has nothing before it and 114 nothing after it.
    for (const auto &end : ends) {
        const QList<ReaderContentElement> content = readerContent(readingOf(end.surah, {}), false);
        // The gap is the last row, so the next card is the one before it.
        const ReaderContentElement &next = content[content.size() - 2];
        ASSERT_EQ(next.kind, Kind::NextSurah);
        EXPECT_EQ(next.surahNumber, end.surah);
        EXPECT_EQ(next.hasPrevious, end.previous) << end.surah;
        EXPECT_EQ(next.hasNext, end.next) << end.surah;
    }
}

// Markup inside the Basmala must not bring it back under the block: the phrase is looked for in
// the text the parse leaves, and the runs are kept from the word after it.
TEST(ReaderTajweedText, TheBasmalaIsCutFromTheParsedTextAndTheColoursFollowTheWordsKept) {
    // A piece is a rule letter, in places a colon and number, then the coloured letters in an
    // inner bracket. With the markup taken out, this reads exactly as kBasmala, which the
    // Al-Fatihah case relies on.
    const QString markedBasmala = QStringLiteral(u"بِسْمِ [h:1[ٱ]للَّهِ [h:2[ٱ][l[ل]رَّحْمَٰنِ [h:3[ٱ][l[ل]رَّحِيمِ");
    const QuranReading withBlock = readingOf(2, {{1, kBasmala + " " + kDhalika}});
    const QuranReading fatihah = readingOf(1, {{1, kBasmala}});
    const QuranReading alone = readingOf(2, {{1, kBasmala}, {2, kDhalika}});
    // The lookups are dereferenced unchecked, so these letters must be rules that have a colour.
    const QColor n = *_colorForRule(u"n");
    const QColor h = *_colorForRule(u"h");
    const QColor l = *_colorForRule(u"l");
    const QString wasla = QStringLiteral(u"ٱ");
    const QString lam = QStringLiteral(u"ل");
    using Parts = QList<QPair<QString, QColor>>;
    // The markup, when it is not blank, supplies the text as well as the colours. In the first
    // case the parse yields the Basmala and then the verse; the cut removes the phrase with its
    // five coloured runs, and the one run left must move back by the length removed.
    const struct {
        const char *name;
        QuranReading reading;
        std::optional<QString> source;
        QString text;
        Parts coloured;
    } cases[] = {
        {"the words after the Basmala keep their colours",
         withBlock,
         markedBasmala + QStringLiteral(u" ذَٰ[n[لِ]كَ ٱلْكِتَٰبُ"),
         kDhalika,
         {{QStringLiteral(u"لِ"), n}}},
        {"no Basmala block: the phrase keeps its colours",
         fatihah,
         markedBasmala,
         kBasmala,
         {{wasla, h}, {wasla, h}, {lam, l}, {wasla, h}, {lam, l}}},
        {"a Basmala alone leaves nothing: the plain text, which is empty", alone, markedBasmala, {}, {}},
        {"blank markup: the plain text", withBlock, QStringLiteral("  "), kDhalika, {}},
        {"no markup: the plain text", withBlock, std::nullopt, kDhalika, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ArabicText got = verseArabicText(c.reading, c.reading.verses().first(), c.source, parse);
        EXPECT_EQ(got.text, c.text);
        // Comparing the letters under each range, not its offsets, catches a range that was not
        // moved with the text: it would cover other letters or run past the end.
        Parts parts;
        for (const ArabicTextRange &range : got.colours)
            parts.append({got.text.mid(range.start, range.length), range.colour});
        EXPECT_EQ(parts, c.coloured);
    }
}

// A colour takes whole letters: the letter with the marks after it, also where the service's
// markup opens the piece between a letter and its vowel; a piece of marks alone keeps to them.
TEST(ReaderTajweedText, AColourTakesTheLettersOfItsPieceWithTheirMarks) {
    // Verse 4 gets no Basmala block, so nothing is cut, and the text under test comes from the
    // markup, not from this verse.
    const QuranReading reading = readingOf(2, {{4, QStringLiteral(u"قَبۡلِكَ")}});
    // In the first row the piece opens with a vowel that belongs to the letter before it, so the
    // colour starts at the next letter. In the third the vowel stands just outside the piece and
    // is taken in. In the last the piece has no letter, so its mark alone is coloured.
    const struct {
        const char16_t *markup;
        const char16_t *coloured;
        const char16_t *rule;
    } cases[] = {
        {u"رَّح[p[ِي]مِ", u"ي", u"p"},
        {u"مِن قَ[q[بۡ]لِكَ", u"بۡ", u"q"},
        {u"[q[ق]َبۡلِكَ", u"قَ", u"q"},
        {u"رَّحۡمَ[n[ٰ]نِ", u"ٰ", u"n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.markup).toStdString());
        const ArabicText got =
            verseArabicText(reading, reading.verses().first(), QString::fromUtf16(c.markup), parse);
        // An assertion, since the lines below index the first range.
        ASSERT_EQ(got.colours.size(), 1);
        EXPECT_EQ(got.text.mid(got.colours[0].start, got.colours[0].length), QString::fromUtf16(c.coloured));
        EXPECT_EQ(got.colours[0].colour, *_colorForRule(QString::fromUtf16(c.rule)));
    }
}

TEST(ReaderTajweedText, ThePageAddsAMarkerAfterEachVerseAndShiftsItsColours) {
    // Verse 1 is the Basmala alone and leaves the page with its marker, so verse 2 starts at
    // offset 0.
    const QuranReading reading = readingOf(2, {{1, kBasmala}, {2, kDhalika}, {10, kAlifLamMim}});
    // The map is keyed by verse number, not by place in the list; verse 10 has no entry and shows
    // its plain text.
    const QMap<int, QString> tajweed{{2, QStringLiteral(u"ذَٰ[n[لِ]كَ ٱلْكِتَٰبُ")}};
    const ArabicText page = arabicPageText(reading, &tajweed, parse);
    const QString marker2 = QStringLiteral(u" ۝٢ ");
    const QString marker10 = QStringLiteral(u" \u06DD\u0661\u0660 ");
    EXPECT_EQ(verseEndMarker(10), marker10);
    EXPECT_EQ(page.text, kDhalika + marker2 + kAlifLamMim + marker10);
    // The first letter and its two marks take offsets 0 to 2, so the coloured letter starts at 3,
    // and its vowel makes the length 2.
    EXPECT_EQ(page.colours, (QList<ArabicTextRange>{{3, 2, *_colorForRule(u"n")}}));
    // A marker's range includes the spaces around it and carries an invalid colour. The second
    // starts after the first verse, its marker and the next verse's text.
    EXPECT_EQ(page.markers, (QList<ArabicTextRange>{{kDhalika.size(), marker2.size(), QColor()},
                                                    {kDhalika.size() + marker2.size() + kAlifLamMim.size(),
                                                     marker10.size(), QColor()}}));
}

TEST(ReaderDigits, NumbersAreWrittenInArabicIndicDigits) {
    // The sign is dropped, so -3 is written as a bare 3.
    const struct {
        qint64 number;
        const char16_t *digits;
    } cases[] = {
        {0, u"\u0660"}, {7, u"\u0667"}, {10, u"\u0661\u0660"}, {286, u"\u0662\u0668\u0666"}, {-3, u"\u0663"}};
    for (const auto &c : cases)
        EXPECT_EQ(_toArabicDigits(c.number), QString::fromUtf16(c.digits)) << c.number;
}

TEST(ReaderPageMetrics, SizesFollowTheWidth) {
    // The pairs sit on both sides of the steps at 430, 390 and 360. The first value changes at
    // each of them, the second at 390 alone, and a width of 0 gets the smallest sizes.
    const struct {
        qreal width;
        ArabicPageMetrics want;
    } cases[] = {{430, {34, 1.82}}, {429, {32, 1.82}}, {390, {32, 1.82}}, {389, {30, 1.74}},
                 {360, {30, 1.74}}, {359, {28, 1.74}}, {0, {28, 1.74}}};
    for (const auto &c : cases)
        EXPECT_EQ(arabicPageMetrics(c.width), c.want) << c.width;
}

TEST(ReaderScripts, NamesFamiliesAndFallbacks) {
    EXPECT_EQ(quranFontNamed("tajweed"), QuranFont::tajweed);
    // Names match exactly, case included, and an unknown or empty one gives no font instead of a
    // default.
    for (const char *unknown : {"", "Tajweed", "kfgqpc", "amiri"})
        EXPECT_EQ(quranFontNamed(QString::fromLatin1(unknown)), std::nullopt) << unknown;
    // The script's own key leads and the others follow in a fixed order; that order decides which
    // face supplies a glyph the first one lacks.
    EXPECT_EQ(quranFontFamilyKeys(QuranFont::notoNaskhArabic),
              (QStringList{"NotoNaskhArabic", "KFGQPCHafs", "AmiriQuran", "ArabQuranIslamic", "IndoPakQuran",
                           "ScheherazadeNew"}));
    // The tajweed script draws in the Hafs family.
    EXPECT_EQ(quranFontFamilyKeys(QuranFont::tajweed), quranFontFamilyKeys(QuranFont::kfgqpcHafs));
}

TEST(ReaderNormalisation, OnlyBareLettersAndSingleSpacesRemain) {
    // Tatweel, vowel marks and the verse ornament go, the wasla alef becomes a plain one, and
    // outer spaces are trimmed, so differently written copies of the phrase compare equal.
    EXPECT_EQ(reader::_normalizeArabicPhrase(kBasmalaTatweel + QStringLiteral(u"  ۞ ")),
              QStringLiteral(u"بسم الله الرحمن الرحيم"));
    EXPECT_TRUE(reader::_startsWithBasmala(QStringLiteral(u"  ") + kBasmala));
    EXPECT_FALSE(reader::_startsWithBasmala(kDhalika));
    // The spaces after the phrase go with it, but the space between the words kept stays, and so
    // do their marks: the result is cut from the original text, not from its normalised form.
    EXPECT_EQ(
        reader::_stripLeadingBasmala(kBasmala + QStringLiteral(u"   ") + kAlifLamMim + " " + kAlifLamMim),
        kAlifLamMim + " " + kAlifLamMim);
    EXPECT_EQ(reader::_stripLeadingBasmala(kDhalika), kDhalika);
}

} // namespace
} // namespace vorlan
