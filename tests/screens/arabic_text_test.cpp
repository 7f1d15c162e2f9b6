#include "app/screens/quran_reader/quran_arabic_text.h"
#include "app/screens/quran_reader/quran_fonts.h"
#include "app/screens/quran_reader/quran_reader_rules.h"
#include "app/services/tajweed_parser.h"
#include "artifacts.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace vorlan {
namespace {

// Al-Baqarah 2:2 with its tajweed markup: colours fall inside words, even on single marks.
const QString kMarked = QStringLiteral(u"ذَٰ[n[لِ]كَ [h:3[ٱ]لْكِتَٰبُ لَا رَيْ[q[بَ] ۛ فِيهِ ۛ هُدً[f[ى] لِّلْمُتَّقِينَ");

ArabicText plainOf(const ArabicText &coloured) {
    return {coloured.text, {}, coloured.markers};
}

ArabicText colouredOf(const QString &markup) {
    ArabicText out;
    for (const TajweedRun &run : parseTajweed(markup)) {
        if (run.colour)
            out.colours.append({out.text.size(), run.text.size(), *run.colour});
        out.text += run.text;
    }
    const QString marker = verseEndMarker(2);
    out.markers.append({out.text.size(), marker.size(), QColor()});
    out.text += marker;
    return out;
}

QImage draw(const ArabicText &text, const QFont &font, qreal width) {
    ArabicTextLayout layout;
    layout.setContent(text);
    layout.setFont(font);
    layout.setLineHeight(1.82);
    layout.setJustify(true);
    layout.layoutAt(width);
    QImage image(int(width), int(std::ceil(layout.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layout.paint(&painter, QRectF(0, 0, width, layout.height()), Qt::black, QColor(0xC9, 0x97, 0x3A));
    painter.end();
    return image;
}

struct Coverage {
    qsizetype inked = 0;
    qsizetype differing = 0;
    qsizetype coloured = 0;
};

Coverage compare(const QImage &plain, const QImage &coloured) {
    Coverage c;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb a = plain.pixel(x, y);
            const QRgb b = coloured.pixel(x, y);
            if (qAlpha(a) > 0)
                ++c.inked;
            if ((qAlpha(a) > 0) != (qAlpha(b) > 0))
                ++c.differing;
            if (qAlpha(b) > 0 && (qRed(b) != qGreen(b) || qGreen(b) != qBlue(b)))
                ++c.coloured;
        }
    }
    return c;
}

// Colouring must not change the shaping: the coloured verse covers exactly the pixels of the
// plain one (split spans would break the joins; an overpaint or a lost glyph would show).
TEST(ArabicTextDrawing, ColouredTajweedCoversTheSamePixelsAsPlainText) {
    ASSERT_TRUE(QuranFonts::instance().ensureRegistered());
    const ArabicText coloured = colouredOf(kMarked);
    ASSERT_GE(coloured.colours.size(), 4);
    for (const QString &key : {QStringLiteral("KFGQPCHafs"), QStringLiteral("AmiriQuran"),
                               QStringLiteral("NotoNaskhArabic"), QStringLiteral("ScheherazadeNew")}) {
        SCOPED_TRACE(key.toStdString());
        const QFont font = QuranFonts::instance().font(QStringList{key} + _quranFontFallbackFamilies(key), 34,
                                                       QFont::Normal);
        for (const qreal width : {900.0, 260.0}) { // one line, then wrapped and justified
            const QImage plain = draw(plainOf(coloured), font, width);
            const QImage tinted = draw(coloured, font, width);
            const Coverage c = compare(plain, tinted);
            EXPECT_GT(c.inked, 1000) << width;
            EXPECT_EQ(c.differing, 0) << width;
            if (c.differing > 0) {
                const QString stem =
                    test::artifactsDir() + QStringLiteral("/reader-coverage-%1-%2").arg(key).arg(width);
                plain.save(stem + QStringLiteral("-plain.png"));
                tinted.save(stem + QStringLiteral("-tinted.png"));
            }
            EXPECT_GT(c.coloured, 50) << "the rule colours show, at " << width;
        }
    }
}

bool isColoured(QRgb pixel) {
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) -
               std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >
           40;
}

// The columns of the letter at `letter` with the marks that follow it, where the reader's
// layout of the text on one line of `width` puts them.
std::pair<int, int> letterColumns(const QString &text, const QFont &font, qreal width, qsizetype letter) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(letter);
    const qsizetype end = graphemes.toNextBoundary();
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignJustify);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    const qreal a = line.cursorToX(int(letter));
    const qreal b = line.cursorToX(int(end));
    return {int(std::ceil(std::min(a, b))) + 1, int(std::floor(std::max(a, b))) - 1};
}

// The share of the ink in those columns that is drawn in a rule's colour.
double colouredShare(const QImage &drawn, std::pair<int, int> columns) {
    int inked = 0, coloured = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = columns.first; x <= columns.second; ++x) {
            if (qAlpha(drawn.pixel(x, y)) < 160)
                continue;
            ++inked;
            coloured += isColoured(drawn.pixel(x, y)) ? 1 : 0;
        }
    return inked == 0 ? -1 : double(coloured) / inked;
}

// A rule's colour lands on the letter it marks together with that letter's own marks, also
// where the service's markup opens the piece between a letter and its vowel (the kasra of ح
// belongs to ح, the madd to ي).
TEST(ArabicTextDrawing, ARulesColourLandsOnTheLetterWithItsMarks) {
    ASSERT_TRUE(QuranFonts::instance().ensureRegistered());
    const struct {
        const char16_t *markup;
        const char16_t *coloured; // the letter that carries the colour
        const char16_t *plain;    // the letter beside it that keeps the base colour
    } cases[] = {
        {u"مِن قَ[q[بۡ]لِكَۚ", u"ب", u"ق"},
        {u"[h:3[ٱ][l[ل]رَّح[p[ِي]مِ", u"ي", u"ح"},
        {u"ذَٰ[n[لِ]كَ", u"ل", u"ك"},
        {u"[q[ق]َبۡلِكَ", u"ق", u"ك"},
    };
    const QuranReading reading(Surah(2, {}, "Al-Baqarah", {}, 286, 1, "medinan"), QuranEdition(), {});
    for (const QString &key : {QStringLiteral("KFGQPCHafs"), QStringLiteral("AmiriQuran")}) {
        const QFont font = QuranFonts::instance().font(QStringList{key} + _quranFontFallbackFamilies(key), 60,
                                                       QFont::Normal);
        for (const auto &c : cases) {
            const QString markup = QString::fromUtf16(c.markup);
            SCOPED_TRACE((key + QStringLiteral(" ") + markup).toStdString());
            const ArabicText text =
                verseArabicText(reading, QuranVerseReading(4, {}, {}), markup, parseTajweed);
            const QImage drawn = draw(text, font, 2000);
            auto share = [&](const char16_t *letter) {
                const qsizetype at = text.text.indexOf(QString::fromUtf16(letter));
                return colouredShare(drawn, letterColumns(text.text, font, 2000, at));
            };
            const double onLetter = share(c.coloured);
            const double beside = share(c.plain);
            EXPECT_GT(onLetter, 0.5);
            EXPECT_LT(beside, 0.2);
            if (onLetter <= 0.5 || beside >= 0.2)
                drawn.save((test::artifactsDir() + QStringLiteral("/tajweed-letter-%1-%2.png"))
                               .arg(key)
                               .arg(QString::fromUtf16(c.coloured)));
        }
    }
}

TEST(ArabicTextDrawing, LinesTakeTheStrutsHeightAndMarkersTheirSmallerSize) {
    ASSERT_TRUE(QuranFonts::instance().ensureRegistered());
    ArabicText page;
    for (int verse = 1; verse <= 40; ++verse) {
        page.text += QStringLiteral(u"ذَٰلِكَ ٱلْكِتَٰبُ لَا رَيْبَ فِيهِ");
        const QString marker = verseEndMarker(verse);
        page.markers.append({page.text.size(), marker.size(), QColor()});
        page.text += marker;
    }
    ArabicTextLayout layout;
    layout.setContent(page);
    layout.setFont(QuranFonts::instance().font(quranFontFamilyKeys(QuranFont::kfgqpcHafs), 34));
    layout.setLineHeight(1.82);
    layout.setJustify(true);
    layout.layoutAt(430);
    ASSERT_GT(layout.lineCount(), 10);
    EXPECT_DOUBLE_EQ(layout.strut(), 34 * 1.82);
    EXPECT_DOUBLE_EQ(layout.height(), layout.lineCount() * 34 * 1.82);
}

// Amiri Quran has no U+065E: that mark comes from a fallback family, not as a missing glyph.
TEST(ArabicTextDrawing, AMarkTheChosenFaceLacksFallsBack) {
    ASSERT_TRUE(QuranFonts::instance().ensureRegistered());
    const QFont font = QuranFonts::instance().font(quranFontFamilyKeys(QuranFont::amiriQuran), 34);
    QTextLayout layout(QStringLiteral(u"بَ\u065Eت"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        faces << run.rawFont().familyName();
        for (quint32 glyph : run.glyphIndexes())
            EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
    }
    EXPECT_TRUE(faces.contains("Amiri Quran")) << faces.join(", ").toStdString();
}

} // namespace
} // namespace vorlan
