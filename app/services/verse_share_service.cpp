/*
 * Draws a Quran verse as a PNG card and hands it out as a temporary file or a photo library entry.
 * renderCard reads the logo and then passes the work to a pool thread, where layoutCard fixes the
 * sizes and positions, the paint functions draw back to front and the image is encoded. Layout is
 * kept apart from painting: text is measured with the same font and direction it is drawn with, so
 * what fits in the layout fits on the card. Colours and ornament positions follow from the surah
 * and verse numbers, so a verse looks the same each time.
 */
#include "app/services/verse_share_service.h"

#include "app/app_fonts.h"
#include "app/core/files.h"
#include "platform/photo_library.h"
#include "platform/plugin_registry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPromise>
#include <QRadialGradient>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QThreadPool>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace vorlan {
namespace {

constexpr QRgb kBackgroundEnd = 0xFF090B12;
constexpr QRgb kMutedText = 0xFFAFB4C4;
constexpr QRgb kTranslationText = 0xFFD2D6E0;
constexpr QRgb kBadgeInk = 0xFF0D0D14;
const QString kEllipsis = QStringLiteral("...");
// layoutCard keeps the translation above this line, while paintFooter draws the divider with its
// own literal 1084. The two have to change together.
constexpr qreal kFooterDividerY = 1084;
// What the translation keeps clear above the footer's divider.
constexpr qreal kFooterGap = 8;
// The badge runs from x 132 to 262 and its text starts at 164, so 88 leaves 10 free before the
// right edge.
constexpr qreal kBadgeTextWidth = 88;

QColor at(QRgb rgb, qreal opacity) {
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor white(qreal opacity) {
    return at(0xFFFFFFFF, opacity);
}

QFont appFont(qreal size, QFont::Weight weight) {
    QFont font(QString::fromLatin1(kAppFontFamily));
    // Sized in pixels, so the card comes out the same whatever the screen's density. Fractions are
    // cut off.
    font.setPixelSize(int(size));
    font.setWeight(weight);
    return font;
}

QTextOption lineOption(bool rightToLeft, Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Words stay whole where they can, and a single word wider than the line is broken inside.
    // Callers that lay out one finished line switch wrapping off again.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The width the text takes on one line, shaped as it will be drawn.
qreal naturalWidth(const QString &text, const QFont &font, bool rightToLeft) {
    QTextLayout layout(text, font);
    QTextOption option = lineOption(rightToLeft, Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        // Puts the entire text on this line whatever its width, so that the natural width below
        // covers all of it.
        line.setNumColumns(int(text.size()));
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

// The lines the text breaks into at the width, trailing white space dropped.
QStringList breakLines(const QString &text, const QFont &font, bool rightToLeft, qreal width) {
    QTextLayout layout(text, font);
    layout.setTextOption(lineOption(rightToLeft, Qt::AlignHCenter));
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the next createLine, because it decides how many
        // characters this line takes and so where the next one starts.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // White space left at the end would count towards the width and push a centred line sideways.
    // Dropping it means the lines no longer add up to the original text, which layOut has to allow
    // for.
    for (QString &line : lines) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
    }
    return lines;
}

// The longest start of `rest`, cut between letters, that fits the width with "..." after it.
QString withEllipsis(const QString &rest, const QFont &font, bool rightToLeft, qreal width) {
    // Cutting at grapheme boundaries keeps a letter together with its marks, which matters for
    // vowelled Arabic. Position 0 is always among the cuts, so the search has somewhere to end
    // even if nothing fits.
    QList<qsizetype> cuts{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest);
    for (qsizetype cut = finder.toNextBoundary(); cut > 0; cut = finder.toNextBoundary())
        cuts << cut;
    // Measures exactly what would be returned, with the white space before the dots removed.
    auto fits = [&](qsizetype cut) {
        QString candidate = rest.left(cut);
        while (!candidate.isEmpty() && candidate.back().isSpace())
            candidate.chop(1);
        return naturalWidth(candidate + kEllipsis, font, rightToLeft) <= width;
    };
    // Binary search for the last cut that fits, taking it that a longer start is not narrower.
    // `low` is a cut that fits or the first one, which is accepted untested; in that case just
    // "..." is returned.
    qsizetype low = 0;
    qsizetype high = cuts.size() - 1;
    while (low < high) {
        // Rounded up so that the search always moves. With low 3 and high 4 this tries 4; rounding
        // down would try 3 again and, when it fits, loop for ever.
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(cuts[middle]))
            low = middle;
        else
            high = middle - 1;
    }
    QString kept = rest.left(cuts[low]);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + kEllipsis;
}

FittedText layOut(const QString &text, int maxLines, bool rightToLeft, const QFont &font, qreal width,
                  qreal lineHeight) {
    FittedText fitted;
    fitted.font = font;
    fitted.rightToLeft = rightToLeft;
    fitted.lineHeight = lineHeight;
    QStringList lines = breakLines(text, font, rightToLeft, width);
    if (lines.size() > maxLines) {
        // What the last allowed line starts with, up to the end of the text.
        qsizetype start = 0;
        // Walks to the place where the last allowed line begins. The lengths of the lines cannot
        // simply be added, as their trailing white space was dropped, so each line is searched for
        // from the end of the one before.
        for (int i = 0; i < maxLines - 1; ++i) {
            start = text.indexOf(lines[i], start) + lines[i].size();
        }
        // The whole remainder is refitted, not just the last line: adding dots to a line that is
        // already full would make it too wide.
        const QString rest = text.mid(start).trimmed();
        lines = lines.mid(0, maxLines - 1);
        lines << withEllipsis(rest, font, rightToLeft, width);
        fitted.truncated = true;
    }
    fitted.lines = lines;
    // The block is as wide as its widest line, never wider than allowed. layoutCard centres the
    // block by this width, and drawFitted centres each line within it.
    for (const QString &line : lines)
        fitted.width = std::max(fitted.width, std::min(width, naturalWidth(line, font, rightToLeft)));
    fitted.height = lineHeight * qreal(lines.size());
    return fitted;
}

// Each line centred on the block's width, in the block's direction.
void drawFitted(QPainter &painter, const FittedText &text, QPointF topLeft, const QColor &colour) {
    painter.setPen(colour);
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        QTextLayout layout(text.lines[i], text.font);
        QTextOption option = lineOption(text.rightToLeft, Qt::AlignHCenter);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Centred in its slot by its own height: a line of another script's face is taller.
        qreal leading = 0;
        if (line.isValid()) {
            // The alignment works against this width, so it has to be the block's own. Wrapping is
            // off because the lines were broken before.
            line.setLineWidth(text.width);
            line.setPosition(QPointF(0, 0));
            leading = (text.lineHeight - line.height()) / 2;
        }
        layout.endLayout();
        layout.draw(&painter, topLeft + QPointF(0, qreal(i) * text.lineHeight + leading));
    }
}

// One line of text from its top left corner; words past the width are left out.
void drawText(QPainter &painter, const QString &text, QPointF topLeft, const QColor &colour,
              const QFont &font, qreal maxWidth) {
    // The text is cut to its first line before being laid out, so a long surah name loses its last
    // words instead of running out of its box.
    QTextLayout layout(VerseShareService::_singleLine(text, font, maxWidth), font);
    QTextOption option = lineOption(false, Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    painter.setPen(colour);
    layout.draw(&painter, topLeft);
}

void fillRounded(QPainter &painter, const QRectF &box, qreal radius, const QBrush &fill,
                 const QPen &outline) {
    // The fill goes first, without a pen, and the outline is then drawn over its edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
}

QRectF ltrb(qreal left, qreal top, qreal right, qreal bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

qreal degrees(qreal radians) {
    return radians * 180.0 / M_PI;
}

void paintBackground(QPainter &painter, const SharePalette &palette, const VerseCardLayout &layout) {
    QLinearGradient ground(0, 0, VerseShareService::kWidth, VerseShareService::kHeight);
    ground.setColorAt(0.0, QColor::fromRgba(palette.backgroundStart));
    ground.setColorAt(0.58, QColor::fromRgba(palette.backgroundMiddle));
    ground.setColorAt(1.0, QColor::fromRgba(kBackgroundEnd));
    painter.fillRect(QRectF(0, 0, VerseShareService::kWidth, VerseShareService::kHeight), ground);

    painter.setPen(Qt::NoPen);
    // The circle stays; only the gradient's centre moves with the surah.
    QRadialGradient glow(layout.glowCentre, 560);
    // Both glows fade to full transparency at the gradient's radius. Where the fixed circle
    // reaches beyond that radius the last stop goes on, so no hard edge shows when the gradient's
    // centre is off the circle's.
    glow.setColorAt(0.0, at(palette.accent, 0.32));
    glow.setColorAt(1.0, at(palette.accent, 0));
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(820, 260), 560, 560);

    QRadialGradient low(QPointF(160, 1120), 380);
    low.setColorAt(0.0, at(palette.secondAccent, 0.18));
    low.setColorAt(1.0, at(palette.secondAccent, 0));
    painter.setBrush(low);
    painter.drawEllipse(QPointF(160, 1120), 380, 380);
}

// Circles and diamonds share the centre (x, 314), and x is the one thing that varies from surah to
// surah. The outer diamond reaches 196 each way, from y 118 to 510.
void paintGeometry(QPainter &painter, const SharePalette &palette, qreal x) {
    const QPen penA(at(palette.accent, 0.13), 1.5);
    const QPen penB(white(0.06), 1.0);
    painter.setBrush(Qt::NoBrush);
    // The pens are held by reference, so `penA` and `penB` have to outlive this array.
    const struct {
        qreal radius;
        const QPen &pen;
    } circles[] = {{116, penA}, {162, penB}, {208, penA}};
    for (const auto &circle : circles) {
        painter.setPen(circle.pen);
        painter.drawEllipse(QPointF(x, 314), circle.radius, circle.radius);
    }
    painter.setPen(penA);
    painter.drawPolygon(QPolygonF{{x, 118}, {x + 196, 314}, {x, 510}, {x - 196, 314}});
    painter.setPen(penB);
    painter.drawPolygon(QPolygonF{{x, 196}, {x + 118, 314}, {x, 432}, {x - 118, 314}});

    // Start -0.55 and sweep 2.7, clockwise on screen: QPainter counts angles the other way.
    const QRectF box = ltrb(-160, 878, 360, 1398);
    QPainterPath arc;
    // Moves to the arc's start first; otherwise the path would begin at the origin and draw a line
    // from there to the arc.
    arc.arcMoveTo(box, degrees(0.55));
    // The negative sweep turns clockwise: from about 31.5 degrees above the horizontal through
    // about 154.7 degrees. The box is centred on (100, 1138), so part of the circle lies off the
    // card's left edge.
    arc.arcTo(box, degrees(0.55), -degrees(2.7));
    painter.setPen(QPen(at(palette.secondAccent, 0.13), 2));
    painter.drawPath(arc);
}

void paintFrame(QPainter &painter, const SharePalette &palette) {
    painter.setPen(QPen(at(palette.accent, 0.3), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ltrb(48, 48, 1032, 1302), 48, 48);
}

void paintBrand(QPainter &painter, const QImage &logo) {
    // The logo is drawn at its own size, without scaling. The name starts at x 218, so an image
    // wider than 132 would run under it.
    painter.drawImage(QPointF(86, 88), logo);
    QFont name = appFont(42, QFont::ExtraBold);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    drawText(painter, QStringLiteral("VORLAN"), {218, 102}, Qt::white, name, 360);
    drawText(painter, QStringLiteral("Listen. Reflect. Remember."), {218, 156}, QColor::fromRgba(kMutedText),
             appFont(24, QFont::DemiBold), 420);
}

void paintMeta(QPainter &painter, const SharePalette &palette, const VerseCardLayout &layout) {
    fillRounded(painter, ltrb(630, 96, 964, 158), 31, at(palette.accent, 0.12),
                QPen(at(palette.accent, 0.4), 1.5));
    // The pill spans x 630 to 964. Text from 658 with at most 278 of width ends at 936, which
    // leaves 28 on either side.
    drawText(painter, layout.metaText, {658, 114}, QColor::fromRgba(palette.highlight),
             appFont(22, QFont::Bold), 278);
}

void paintVerse(QPainter &painter, const SharePalette &palette, const VerseCardLayout &layout) {
    QLinearGradient panel(86, 276, 994, 1008);
    panel.setColorAt(0.0, at(palette.panel, 0.94));
    panel.setColorAt(1.0, at(palette.backgroundMiddle, 0.9));
    fillRounded(painter, ltrb(86, 276, 994, 1008), 42, panel, QPen(white(0.1), 1.5));

    fillRounded(painter, ltrb(132, 324, 262, 378), 27, at(palette.accent, 0.14),
                QPen(at(palette.accent, 0.34), 1.0));
    drawText(painter, layout.badgeText, layout.badgeTopLeft, QColor::fromRgba(palette.highlight),
             appFont(layout.badgeSize, QFont::Bold), kBadgeTextWidth);

    drawFitted(painter, layout.arabic, layout.arabicTopLeft, Qt::white);
    // The divider belongs to the translation, and without one neither is drawn. It runs from 182
    // to 898, centred on x 540 like both text blocks.
    if (layout.translation) {
        painter.setPen(QPen(white(0.07), 1.0));
        painter.drawLine(QPointF(182, layout.dividerY), QPointF(898, layout.dividerY));
        drawFitted(painter, *layout.translation, layout.translationTopLeft,
                   QColor::fromRgba(kTranslationText));
    }
}

void paintFooter(QPainter &painter, const SharePalette &palette) {
    painter.setPen(QPen(white(0.08), 1.0));
    painter.drawLine(QPointF(108, 1084), QPointF(972, 1084));
    drawText(painter, QStringLiteral("Read and listen with VORLAN"), {108, 1138}, Qt::white,
             appFont(28, QFont::Bold), 520);
    drawText(painter, QStringLiteral("Available on Google Play"), {108, 1182}, QColor::fromRgba(kMutedText),
             appFont(22, QFont::DemiBold), 420);

    QLinearGradient badge(688, 1122, 964, 1210);
    badge.setColorAt(0.0, QColor::fromRgba(palette.highlight));
    badge.setColorAt(1.0, QColor::fromRgba(palette.accent));
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawRoundedRect(ltrb(688, 1122, 964, 1210), 28, 28);
    painter.setBrush(QColor::fromRgba(kBadgeInk));
    painter.drawPolygon(QPolygonF{{724, 1148}, {724, 1184}, {756, 1166}});
    drawText(painter, QStringLiteral("Google Play"), {780, 1148}, QColor::fromRgba(kBadgeInk),
             appFont(27, QFont::Black), 160);
}

// Runs on the worker, so a logo that does not decode reaches the caller by way of the render
// outcome.
QImage decodeLogo(const QByteArray &bytes) {
    QImage logo = QImage::fromData(bytes);
    if (logo.isNull())
        throw Error(QStringLiteral("The verse card's logo could not be decoded."));
    return logo;
}

QByteArray encodePng(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty result counts as a failure too, so callers never get a PNG of no bytes.
    if (!image.save(&buffer, "PNG") || bytes.isEmpty())
        throw Error(VerseShareService::kEncodeFailure);
    return bytes;
}

// Carries the worker's result across the thread: either the bytes are filled or `error` is set,
// and the waiting side looks at `error` first.
struct RenderOutcome {
    QByteArray bytes;
    std::exception_ptr error;
};

} // namespace

VerseShareService &VerseShareService::instance() {
    // Created on first use and never deleted, so code that runs during shutdown cannot meet a
    // destroyed service.
    static VerseShareService *service = new VerseShareService();
    return *service;
}

// layoutCard picks a row with a modulus of 4, so adding or removing a palette means changing the
// number there as well.
const std::array<SharePalette, 4> &VerseShareService::palettes() {
    static const std::array<SharePalette, 4> table = {{
        {0xFF0C111B, 0xFF17243A, 0xFF121A2A, 0xFFD4A853, 0xFF5B8DEF, 0xFFF1D28C},
        {0xFF0C1416, 0xFF12342E, 0xFF10231F, 0xFF57C7A1, 0xFFD7A85B, 0xFFB7F1DE},
        {0xFF150F17, 0xFF342035, 0xFF211520, 0xFFE0A15D, 0xFFB17AE6, 0xFFFFD4A8},
        {0xFF0B121A, 0xFF17303D, 0xFF101E27, 0xFF7CC7E8, 0xFFD9B04C, 0xFFC8EDFF},
    }};
    return table;
}

QString VerseShareService::_singleLine(const QString &text, const QFont &font, qreal maxWidth) {
    const QStringList lines = breakLines(text, font, false, maxWidth);
    return lines.isEmpty() ? QString() : lines.first();
}

// Shrinks the text by 2 at a time until its height fits or the next step would go below the
// smallest size; the block is returned then even if it is still too high. Height is the sole test,
// so cut-off text does not cause further shrinking. A long translation limited to 218 stops at 24,
// where six lines take 204.48, and never tries 22.
FittedText VerseShareService::_fitText(const QString &text, int maxLines, bool rightToLeft, QFont font,
                                       qreal width, qreal heightLimit, qreal lineFactor, qreal startSize,
                                       qreal smallestSize) {
    qreal size = startSize;
    for (;;) {
        font.setPixelSize(int(size));
        FittedText fitted = layOut(text, maxLines, rightToLeft, font, width, size * lineFactor);
        fitted.size = size;
        if (fitted.height <= heightLimit || size <= smallestSize || size - 2 < smallestSize)
            return fitted;
        size -= 2;
    }
}

VerseCardLayout VerseShareService::layoutCard(const QuranReading &reading, const QuranVerseReading &verse,
                                              const QString &arabicFamily) {
    const qint64 s = reading.surah().id();
    const qint64 v = verse.verseNumber();
    // The remainder in C++ takes the sign of the dividend: -1 % 4 is -1. Adding the divisor and
    // reducing again gives 3, so a negative number still yields a usable palette index.
    auto mod = [](qint64 value, qint64 by) { return ((value % by) + by) % by; };
    VerseCardLayout layout;
    // For surah 2, ayah 255: 257 mod 4 picks palette 1, the glow's centre is (850, 252) and the
    // geometry stands at x 890.
    layout.paletteIndex = int(mod(s + v, 4));
    layout.glowCentre = QPointF(814 + 18 * mod(s, 4), 224 + 14 * mod(s, 5));
    layout.geometryX = 846 + 22 * mod(s, 3);
    layout.metaText = reading.surah().nameEn() + QStringLiteral(u"  \u2022  Ayah ") + QString::number(v);
    layout.badgeText = QStringLiteral("Ayah ") + QString::number(v);
    // The number is what the badge is for: the text shrinks rather than lose it, and stays on the
    // line the full size would take.
    const qreal fullHeight = QFontMetricsF(appFont(layout.badgeSize, QFont::Bold)).height();
    // Goes down one step at a time and stops at 8, even if the text is still too wide there.
    while (layout.badgeSize > 8 &&
           naturalWidth(layout.badgeText, appFont(layout.badgeSize, QFont::Bold), false) > kBadgeTextWidth)
        layout.badgeSize -= 1;
    // Half the height lost to shrinking is added to the top, so the smaller text stays centred
    // where the full size would stand.
    layout.badgeTopLeft =
        QPointF(164, 340 + (fullHeight - QFontMetricsF(appFont(layout.badgeSize, QFont::Bold)).height()) / 2);

    QFont arabicFont(arabicFamily);
    // Up to seven lines in sizes 56 to 38. At 56 no more than three lines stay within 340
    // (255.36). Seven lines at 38 take 404.32 and are accepted above the limit; the refit further
    // down makes up for this.
    layout.arabic = _fitText(verse.arabicText().trimmed(), 7, true, arabicFont, 780, 340, 1.52, 56, 38);
    const QString translation = verse.translationText().trimmed();
    const bool rtl = reading.edition().isRtl();
    const QFont translationFont = appFont(28, QFont::Medium);
    if (!translation.isEmpty())
        layout.translation = _fitText(translation, 6, rtl, translationFont, 760, 218, 1.42, 28, 22);
    auto place = [&] {
        // Centres the whole block in the 500 below y 410. Arabic 200 high with a translation of
        // 100 makes 373, so the Arabic starts at 473.5, the divider lies at 711.5 and the
        // translation starts at 745.5. A block higher than 500 starts at 410 and grows downwards
        // only.
        const qreal block = layout.arabic.height + (layout.translation ? layout.translation->height + 73 : 0);
        const qreal room = std::clamp<qreal>(500 - block, 0, 500);
        const qreal arabicTop = 410 + room / 2;
        layout.arabicTopLeft = QPointF(150 + (780 - layout.arabic.width) / 2, arabicTop);
        if (layout.translation) {
            layout.dividerY = arabicTop + layout.arabic.height + 38;
            layout.translationTopLeft =
                QPointF(160 + (760 - layout.translation->width) / 2, layout.dividerY + 34);
        }
    };
    place();
    // Below a long Arabic block the translation fits into what is left above the footer instead,
    // down to the same smallest size: six lines of it always fit there, as the Arabic has at most
    // seven of 38 × 1.52.
    if (layout.translation) {
        // At worst the Arabic is 404.32 high and starts at 410, which puts the translation at
        // 886.32 and leaves 189.68. Six lines at 22 take 187.44, so the refit has a size that
        // fits.
        const qreal room = kFooterDividerY - kFooterGap - layout.translationTopLeft.y();
        if (layout.translation->height > room) {
            layout.translation = _fitText(translation, 6, rtl, translationFont, 760, room, 1.42, 28, 22);
            // The refitted translation has a new width and height, so the centring and the
            // positions are worked out again.
            place();
        }
    }
    return layout;
}

QImage VerseShareService::paintCard(const QuranReading &reading, const QuranVerseReading &verse,
                                    const QImage &logo, const QString &arabicFamily) {
    const VerseCardLayout layout = layoutCard(reading, verse, arabicFamily);
    const SharePalette &palette = palettes()[std::size_t(layout.paletteIndex)];
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage has undefined contents, so all of it is painted before anything translucent is
    // laid on top.
    image.fill(QColor::fromRgba(palette.backgroundStart));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Later layers cover earlier ones, so the order matters: the verse panel, for instance, is
    // meant to lie over the geometry.
    paintBackground(painter, palette, layout);
    paintGeometry(painter, palette, layout.geometryX);
    paintFrame(painter, palette);
    paintBrand(painter, logo);
    paintMeta(painter, palette, layout);
    paintVerse(painter, palette, layout);
    paintFooter(painter, palette);
    // Ended explicitly so that the painter has let go of the image before it is returned.
    painter.end();
    return image;
}

QCoro::Task<QByteArray> VerseShareService::renderCard(QuranReading reading, QuranVerseReading verse,
                                                      QString arabicFamily) {
    // A path set by the test setter wins over the built-in asset. The file is read here, before
    // the hand-over, so an unreadable logo fails without starting a job.
    const QString asset = m_logoAsset.isEmpty() ? kLogoAsset : m_logoAsset;
    QFile file(asset);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(asset + QStringLiteral(": ") + file.errorString());
    const QByteArray logoBytes = file.readAll();

    // Drawing and encoding take far more than a frame (see bench/): a worker does them.
    auto promise = std::make_shared<QPromise<RenderOutcome>>();
    // The future is taken before the job starts. The promise is shared because QPromise cannot be
    // copied, while the pool's function object has to be copyable.
    QFuture<RenderOutcome> future = promise->future();
    promise->start();
    // Everything is captured by value and `this` is not captured, so the job needs neither the
    // coroutine's frame nor the service object.
    QThreadPool::globalInstance()->start([promise, reading, verse, logoBytes, arabicFamily] {
        RenderOutcome outcome;
        // Nothing may escape into the pool thread. An exception is stored in the outcome instead
        // and thrown again on the awaiting side.
        try {
            outcome.bytes = encodePng(paintCard(reading, verse, decodeLogo(logoBytes), arabicFamily));
        } catch (...) {
            outcome.error = std::current_exception();
        }
        promise->addResult(std::move(outcome));
        promise->finish();
    });
    RenderOutcome outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return outcome.bytes;
}

// Letters a to z and digits are kept, and each run of anything else becomes one hyphen:
// "Al-Baqarah" gives "al-baqarah", and "'Abasa" gives "abasa" once the leading hyphen is removed.
// A name without such characters gives an empty slug.
QString VerseShareService::slug(const QString &nameEn) {
    QString slug;
    bool inRun = false;
    for (const QChar c : nameEn.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            slug += c;
            inRun = false;
        } else if (!inRun) {
            slug += QLatin1Char('-');
            inRun = true;
        }
    }
    while (slug.startsWith(QLatin1Char('-')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug;
}

// Shared by the temporary file, which adds ".png", and the gallery entry, which takes it bare.
// Ayah 255 of Al-Baqarah gives "vorlan-al-baqarah-255".
QString VerseShareService::_baseName(const QuranReading &reading, const QuranVerseReading &verse) {
    return QStringLiteral("vorlan-") + slug(reading.surah().nameEn()) + QLatin1Char('-') +
           QString::number(verse.verseNumber());
}

QString VerseShareService::fileName(const QuranReading &reading, const QuranVerseReading &verse) {
    return _baseName(reading, verse) + QStringLiteral(".png");
}

QCoro::Task<QString> VerseShareService::writeTempFile(QByteArray png, QuranReading reading,
                                                      QuranVerseReading verse) {
    const QString directory = m_temporaryDirectory.isEmpty() ? QDir::tempPath() : m_temporaryDirectory;
    // The name depends on the verse alone, so sharing the same verse again writes to the same path
    // and the files do not pile up.
    const QString path = QDir(directory).filePath(fileName(reading, verse));
    writeFileAtomically(path, png);
    co_return path;
}

QCoro::Task<void> VerseShareService::saveToGallery(QByteArray png, QuranReading reading,
                                                   QuranVerseReading verse) {
    // Held weakly because the library may be destroyed while the permission request is awaited.
    // The check after the wait turns that into an error the caller can handle.
    QPointer<platform::PhotoLibrary> library =
        &platform::PluginRegistry::instance().require<platform::PhotoLibrary>();
    const QString name = _baseName(reading, verse);
    // The answer is not examined: the library itself refuses when it must.
    auto asking = library->requestAddPermission();
    co_await std::move(asking);
    if (!library)
        throw platform::PluginUnavailableError(QString::fromLatin1(platform::PhotoLibrary::kKey));
    auto adding = library->addImage(std::move(png), name, kAlbum);
    co_await std::move(adding);
}

// An empty path brings the built-in asset back, as renderCard tests for that.
void VerseShareService::setLogoAssetForTesting(const QString &path) {
    m_logoAsset = path;
}

// An empty directory means the system's temporary one again.
void VerseShareService::setTemporaryDirectoryForTesting(const QString &directory) {
    m_temporaryDirectory = directory;
}

} // namespace vorlan
