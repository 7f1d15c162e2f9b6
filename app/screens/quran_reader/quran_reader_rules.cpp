/*
 * Decides what the reader shows for a surah: which fonts to fall back along, how the verses read
 * once the Basmala stands apart, where tajweed colours and verse markers fall, and which elements
 * make up the page. Comparisons run on a normalised copy of the text, while what is shown is cut
 * from the text with its vowel marks. arabicPageText joins the results of verseArabicText into one
 * string and shifts their ranges to match. The functions share constant tables and keep no state
 * between calls.
 */
#include "app/screens/quran_reader/quran_reader_rules.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace vorlan {
namespace {

// The rows must stand in the order of QuranFont's values, because quranFontInfo uses the value as
// an index without a check.
const std::array<QuranFontInfo, 7> kFonts{{
    {QuranFont::kfgqpcHafs, "kfgqpcHafs", "KFGQPCHafs", "KFGQPC Hafs", "Madinah-style Hafs script", "Hafs"},
    {QuranFont::amiriQuran, "amiriQuran", "AmiriQuran", "Amiri Quran", "Elegant Naskh flow", "Amiri"},
    {QuranFont::arabQuranIslamic, "arabQuranIslamic", "ArabQuranIslamic", "Arab Quran Islamic",
     "Decorative Quranic script", "Arab"},
    {QuranFont::indoPak, "indoPak", "IndoPakQuran", "Indo-Pak", "Indo-Pak reading style", "Indo"},
    {QuranFont::notoNaskhArabic, "notoNaskhArabic", "NotoNaskhArabic", "Noto Naskh Arabic",
     "Clean modern Arabic reading", "Noto"},
    {QuranFont::scheherazadeNew, "scheherazadeNew", "ScheherazadeNew", "Scheherazade New",
     "Traditional extended Arabic", "Scheh"},
    {QuranFont::tajweed, "tajweed", "KFGQPCHafs", "Tajweed", "Color-coded Tajweed rules", "Tajweed"},
}};

// The order of fallback. Tajweed adds no key of its own, since its row names the same key as the
// Hafs one.
const QStringList kFamilyKeys{QStringLiteral("KFGQPCHafs"),       QStringLiteral("AmiriQuran"),
                              QStringLiteral("ArabQuranIslamic"), QStringLiteral("IndoPakQuran"),
                              QStringLiteral("NotoNaskhArabic"),  QStringLiteral("ScheherazadeNew")};

// The four words of the phrase, as the normalisation leaves them.
const QString kBasmalaPhrase = QStringLiteral(u"\u0628\u0633\u0645 \u0627\u0644\u0644\u0647 "
                                              u"\u0627\u0644\u0631\u062D\u0645\u0646 "
                                              u"\u0627\u0644\u0631\u062D\u064A\u0645");

// The last range also takes in U+06DD, the sign that verseEndMarker writes, so the normalisation
// drops it as well.
bool isArabicMark(char16_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06ED);
}

// Steps 1 to 3 of the normalisation: marks and tatweel out, alef wasla as alef.
QString withoutMarks(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isArabicMark(c) || c == 0x0640)
            continue;
        out.append(c == 0x0671 ? QChar(0x0627) : ch);
    }
    return out;
}

// A word by its place in the text and not as a copy, so that callers can cut the text there with
// its marks.
struct Word {
    qsizetype start;
    qsizetype length;
};

// "ab  cd" gives {0, 2} and {4, 2}; runs of spaces and spaces at either end yield no empty words.
QList<Word> wordsOf(const QString &text) {
    QList<Word> words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !text[i].isSpace())
            ++i;
        if (i > start)
            words.append({start, i - start});
    }
    return words;
}

// Where the words after the Basmala begin in a trimmed text that starts with it; none when
// nothing follows it.
std::optional<qsizetype> afterBasmala(const QString &trimmed, const QList<Word> &words) {
    int counted = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A word of marks alone, such as a pause sign standing by itself, normalises to nothing
        // and must not count as one of the four.
        if (reader::_normalizeArabicWord(trimmed.mid(words[i].start, words[i].length)).isEmpty())
            continue;
        // The result is an index into words, not a position in the text. If the fourth word is at
        // index 3, the answer is 4, given that a fifth word exists.
        if (++counted == 4)
            return i + 1 < words.size() ? std::optional<qsizetype>(i + 1) : std::nullopt;
    }
    return std::nullopt;
}

struct Bounds {
    qsizetype start = 0;
    qsizetype end = 0;
};

// Finds the ends that trimming would leave, but as positions, so offsets into the untrimmed text
// stay usable. A text of spaces alone gives start equal to end.
Bounds trimmedBounds(const QString &text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].isSpace())
        ++start;
    while (end > start && text[end - 1].isSpace())
        --end;
    return {start, end};
}

// A rule colours whole letters: a letter with the marks that follow it is drawn in the colour
// of the piece the letter stands in. The service's markup can open a piece between a letter and
// its vowel ("رَّح[p[ِي]مِ" puts the kasra of ح in the madd of ي): such a mark stays with its
// letter. A piece of marks alone (a madd sign) colours those marks only.
QList<ArabicTextRange> wholeLetterColours(const QString &text, const QList<ArabicTextRange> &pieces) {
    const qsizetype size = text.size();
    // The index of the piece that covers a character, or -1. Where pieces overlap, the later one
    // wins.
    QList<qsizetype> pieceAt(size, -1);
    QList<bool> marksOnly;
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        bool letters = false;
        const qsizetype end = std::min(size, pieces[p].start + pieces[p].length);
        // Held within the text, so a piece that reaches past either end does no harm.
        for (qsizetype i = std::max<qsizetype>(0, pieces[p].start); i < end; ++i) {
            pieceAt[i] = p;
            letters = letters || !text[i].isMark();
        }
        marksOnly.append(!letters);
    }
    QList<qsizetype> colourAt(size, -1);
    // A grapheme keeps a letter and the marks that combine with it together, which makes it the
    // unit to colour.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0; start < size;) {
        qsizetype end = graphemes.toNextBoundary();
        // With no further boundary the rest of the text is taken as one unit, which also ensures
        // that the loop ends.
        if (end <= start)
            end = size;
        const qsizetype letter = pieceAt[start];
        colourAt[start] = letter;
        for (qsizetype i = start + 1; i < end; ++i) {
            const qsizetype mark = pieceAt[i];
            // With the letter in piece 2 and its kasra in piece 3, the kasra gets 2. With the
            // letter in no piece, the kasra gets its own piece if that holds marks alone, and
            // otherwise none.
            colourAt[i] = letter >= 0 ? letter : (mark >= 0 && marksOnly[mark] ? mark : -1);
        }
        start = end;
    }
    QList<ArabicTextRange> out;
    // Joins neighbours of the same piece again: 0, 0, -1, 1, 1 gives a range at 0 of length 2 and
    // one at 3 of length 2.
    for (qsizetype i = 0; i < size;) {
        qsizetype end = i + 1;
        while (end < size && colourAt[end] == colourAt[i])
            ++end;
        if (colourAt[i] >= 0)
            out.append({i, end - i, pieces[colourAt[i]].colour});
        i = end;
    }
    return out;
}

} // namespace

const std::array<QuranFontInfo, 7> &quranFontTable() {
    return kFonts;
}

const QuranFontInfo &quranFontInfo(QuranFont font) {
    return kFonts[std::size_t(font)];
}

// Matches the name column exactly, case included: "indoPak" is found, while its family key
// "IndoPakQuran" is not.
std::optional<QuranFont> quranFontNamed(const QString &name) {
    for (const QuranFontInfo &info : kFonts) {
        if (name == QLatin1String(info.name))
            return info.font;
    }
    return std::nullopt;
}

QStringList _quranFontFallbackFamilies(const QString &chosenKey) {
    QStringList out = kFamilyKeys;
    out.removeAll(chosenKey);
    return out;
}

// The chosen font's key leads and the others follow in their fixed order, without a repeat. For
// indoPak that is IndoPakQuran, KFGQPCHafs, AmiriQuran, ArabQuranIslamic, NotoNaskhArabic,
// ScheherazadeNew.
QStringList quranFontFamilyKeys(QuranFont font) {
    const QString key = QString::fromLatin1(quranFontInfo(font).familyKey);
    return QStringList{key} + _quranFontFallbackFamilies(key);
}

// The Basmala has an order of its own that does not depend on the chosen font.
QStringList basmalaFamilyKeys() {
    return {QStringLiteral("KFGQPCHafs"),      QStringLiteral("AmiriQuran"),
            QStringLiteral("NotoNaskhArabic"), QStringLiteral("ArabQuranIslamic"),
            QStringLiteral("IndoPakQuran"),    QStringLiteral("ScheherazadeNew")};
}

QString reader::_normalizeArabicPhrase(const QString &text) {
    // The marks have to go first: a vowel sign still present would be turned into a space below
    // and split its word in two.
    QString letters = withoutMarks(text);
    for (QChar &ch : letters) {
        const char16_t c = ch.unicode();
        if (!(c >= 0x0621 && c <= 0x064A) && !ch.isSpace())
            ch = QLatin1Char(' ');
    }
    return letters.simplified();
}

QString reader::_normalizeArabicWord(const QString &word) {
    return withoutMarks(word).trimmed();
}

bool reader::_startsWithBasmala(const QString &text) {
    return reader::_normalizeArabicPhrase(text).startsWith(kBasmalaPhrase);
}

// The phrase is recognised on the normalised text, but the words that follow are copied with their
// marks and joined by single spaces. A text without the phrase comes back trimmed, and one with
// nothing after it comes back empty.
QString reader::_stripLeadingBasmala(const QString &text) {
    const QString trimmed = text.trimmed();
    if (!reader::_startsWithBasmala(trimmed))
        return trimmed;
    const QList<Word> words = wordsOf(trimmed);
    const std::optional<qsizetype> rest = afterBasmala(trimmed, words);
    if (!rest)
        return {};
    QStringList kept;
    for (qsizetype i = *rest; i < words.size(); ++i)
        kept << trimmed.mid(words[i].start, words[i].length);
    return kept.join(QLatin1Char(' '));
}

// In surah 1 the Basmala is itself the first verse, and surah 9 has none. A reading that does not
// begin at verse 1 gets none either.
bool reader::_shouldRenderSurahBasmala(const QuranReading &reading) {
    const qint64 id = reading.surah().id();
    return id != 1 && id != 9 && !reading.verses().isEmpty() && reading.verses().first().verseNumber() == 1;
}

QString reader::_displayArabicVerseText(const QuranReading &reading, const QString &text,
                                        qint64 verseNumber) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The phrase is taken out only where the page draws its own Basmala above the verses;
    // otherwise it would be shown twice, or lost from surah 1.
    if (verseNumber == 1 && reader::_shouldRenderSurahBasmala(reading) && reader::_startsWithBasmala(trimmed))
        return reader::_stripLeadingBasmala(trimmed);
    return trimmed;
}

// True when verse 1 has nothing to show beyond the Basmala already drawn above it.
bool reader::_shouldHideVerseAfterBasmalaSplit(const QuranReading &reading, const QuranVerseReading &verse) {
    return reader::_shouldRenderSurahBasmala(reading) && verse.verseNumber() == 1 &&
           reader::_displayArabicVerseText(reading, verse.arabicText(), 1).isEmpty();
}

// 12 becomes U+0661 U+0662. A minus sign is dropped.
QString _toArabicDigits(qint64 number) {
    QString out;
    for (const QChar ch : QString::number(number)) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            out.append(QChar(char16_t(0x0660 + (ch.unicode() - u'0'))));
    }
    return out;
}

// For verse 12 this is five characters: a space, the sign, two digits and a space. The spaces
// belong to the marker's range and take its size.
QString verseEndMarker(qint64 number) {
    return QStringLiteral(u" \u06DD") + _toArabicDigits(number) + QLatin1Char(' ');
}

// Prefers the coloured source. It falls back to the verse's plain text, without colours, when
// there is no source, no parser, or nothing left to show after the parse.
ArabicText verseArabicText(const QuranReading &reading, const QuranVerseReading &verse,
                           const std::optional<QString> &tajweedSource, const TajweedParse &parse) {
    const qint64 number = verse.verseNumber();
    const QString source = tajweedSource.value_or(QString()).trimmed();
    if (!source.isEmpty() && parse) {
        const QList<ColouredRun> runs = parse(source);
        QString plain;
        for (const ColouredRun &run : runs)
            plain += run.text;
        // The markup can fall inside the Basmala, so the phrase is looked for in what the parse left.
        if (!reader::_displayArabicVerseText(reading, plain, number).isEmpty()) {
            const Bounds bounds = trimmedBounds(plain);
            qsizetype start = bounds.start;
            const QString trimmed = plain.mid(bounds.start, bounds.end - bounds.start);
            if (number == 1 && reader::_shouldRenderSurahBasmala(reading) &&
                reader::_startsWithBasmala(trimmed)) {
                const QList<Word> words = wordsOf(trimmed);
                // Not empty, so words follow the phrase.
                start = bounds.start + words[*afterBasmala(trimmed, words)].start;
            }
            ArabicText out;
            // Cut in one piece with its inner spacing kept, unlike _stripLeadingBasmala, because
            // respacing the words would move them away from the runs' offsets.
            out.text = plain.mid(start, bounds.end - start);
            qsizetype at = 0;
            for (const ColouredRun &run : runs) {
                // Cuts the run to the part shown and counts from its start. With start at 5 and
                // runs of 4 and 6 characters, the first ends at 4 and is dropped, while the
                // second, 4 to 10, becomes a range at 0 of length 5.
                const qsizetype from = std::max(at, start);
                const qsizetype to = std::min(at + run.text.size(), bounds.end);
                if (run.colour && to > from)
                    out.colours.append({from - start, to - from, *run.colour});
                at += run.text.size();
            }
            out.colours = wholeLetterColours(out.text, out.colours);
            return out;
        }
    }
    return {reader::_displayArabicVerseText(reading, verse.arabicText(), number), {}, {}};
}

ArabicText arabicPageText(const QuranReading &reading, const QMap<int, QString> *tajweed,
                          const TajweedParse &parse) {
    ArabicText page;
    for (const QuranVerseReading &verse : reading.verses()) {
        // Skips the verse together with its marker, so a verse 1 that held just the Basmala leaves
        // no lone number behind.
        if (reader::_displayArabicVerseText(reading, verse.arabicText(), verse.verseNumber()).isEmpty())
            continue;
        std::optional<QString> source;
        // The colours are optional as a whole and per verse; a verse without an entry is shown
        // plain.
        if (tajweed) {
            const auto it = tajweed->constFind(int(verse.verseNumber()));
            if (it != tajweed->constEnd())
                source = *it;
        }
        const ArabicText part = verseArabicText(reading, verse, source, parse);
        // Read before the verse is appended, as its ranges count from its own start: with 120
        // characters on the page, a range at 3 moves to 123. The marker's range below is likewise
        // taken before its text is added.
        const qsizetype offset = page.text.size();
        page.text += part.text;
        for (ArabicTextRange range : part.colours) {
            range.start += offset;
            page.colours.append(range);
        }
        const QString marker = verseEndMarker(verse.verseNumber());
        page.markers.append({page.text.size(), marker.size(), QColor()});
        page.text += marker;
    }
    return page;
}

// The size has four steps by width and the line height two. A width of 400 gives 32 and 1.82, one
// of 375 gives 30 and 1.74.
ArabicPageMetrics arabicPageMetrics(qreal width) {
    ArabicPageMetrics metrics;
    metrics.baseSize = width >= 430 ? 34 : width >= 390 ? 32 : width >= 360 ? 30 : 28;
    metrics.lineHeight = width >= 390 ? 1.82 : 1.74;
    return metrics;
}

// Lists the page from top to bottom. In Arabic the verses form one continuous page; otherwise they
// are separate cards.
QList<ReaderContentElement> readerContent(const QuranReading &reading, bool arabicLanguage) {
    using Kind = ReaderContentElement::Kind;
    QList<ReaderContentElement> out;
    out.append({Kind::SurahHero});
    if (reader::_shouldRenderSurahBasmala(reading)) {
        ReaderContentElement basmala{Kind::Basmala};
        basmala.basmalaSize = arabicLanguage ? 68 : 56;
        out.append(basmala);
    }
    if (arabicLanguage) {
        out.append({Kind::ArabicPage});
    } else {
        for (qsizetype i = 0; i < reading.verses().size(); ++i) {
            if (reader::_shouldHideVerseAfterBasmalaSplit(reading, reading.verses()[i]))
                continue;
            ReaderContentElement card{Kind::VerseCard};
            // Counts within the reading's verses and not among the cards, so when verse 1 is
            // hidden the first card has index 1.
            card.verseIndex = int(i);
            out.append(card);
        }
    }
    ReaderContentElement next{Kind::NextSurah};
    next.surahNumber = int(reading.surah().id());
    // There are 114 surahs, so the first has no previous one and the last no next one.
    next.hasPrevious = next.surahNumber >= 2;
    next.hasNext = next.surahNumber <= 113;
    out.append(next);
    out.append({Kind::Gap});
    return out;
}

} // namespace vorlan
