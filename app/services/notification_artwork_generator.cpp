/*
 * Paints the now-playing picture and delivers it as PNG bytes or as a file in the temporary
 * directory. renderPngBytes stacks the layers from back to front: background, glow, flourish,
 * vignette, names, number and border. The seed picks the palette, while the names and the number
 * decide the text. Sizes and positions are fractions of the edge length S, so the layout scales
 * with kSize apart from a few fixed pen widths, insets and letter spacings. Text goes through
 * layOut, which breaks and shortens it, and drawCentred, which places the lines. File names come
 * from a hash of the same four inputs.
 */
#include "app/services/notification_artwork_generator.h"

#include "app/core/errors.h"
#include "app/core/files.h"
#include "app/player_palette.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>

#include <cmath>
#include <numbers>

namespace vorlan {
namespace {

// The edge length as a double, so that the fractions below are not cut to whole pixels.
constexpr double S = NotificationArtworkGenerator::kSize;

// These names stay in force when none of the font files could be loaded.
struct ArtworkFonts {
    QString arabic = QStringLiteral("Amiri");
    QString latin = QStringLiteral("Inter");
};

// The faces come from Debian's font packages; a missing file leaves the family to whatever
// the system offers under that name.
const ArtworkFonts &artworkFonts() {
    // Fonts are registered once per process, on first use, and Qt's font database needs a running
    // QGuiApplication by then.
    static const ArtworkFonts fonts = [] {
        ArtworkFonts found;
        const auto load = [](const QStringList &candidates) -> QString {
            QString family;
            for (const QString &path : candidates) {
                if (!QFile::exists(path))
                    continue;
                // Each existing file is registered, so that the regular and the bold face are both
                // available, but only the first one that loads names the family. A file Qt cannot
                // read gives -1 and is passed over.
                const int id = QFontDatabase::addApplicationFont(path);
                if (id >= 0 && family.isEmpty())
                    family = QFontDatabase::applicationFontFamilies(id).value(0);
            }
            return family;
        };
        const QString amiri = load({
            QStringLiteral("/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf"),
            QStringLiteral("/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf"),
            QStringLiteral("/usr/share/fonts/truetype/fonts-hosny-amiri/Amiri-Regular.ttf"),
            QStringLiteral("/usr/share/fonts/truetype/fonts-hosny-amiri/Amiri-Bold.ttf"),
        });
        const QString inter = load({
            QStringLiteral("/usr/share/fonts/opentype/inter/Inter-SemiBold.otf"),
            QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Bold.otf"),
            QStringLiteral("/usr/share/fonts/truetype/inter/Inter-SemiBold.ttf"),
            QStringLiteral("/usr/share/fonts/truetype/inter/Inter-Bold.ttf"),
        });
        if (!amiri.isEmpty())
            found.arabic = amiri;
        if (!inter.isEmpty())
            found.latin = inter;
        return found;
    }();
    return fonts;
}

QColor withOpacity(const QColor &color, double opacity) {
    QColor c = color;
    // Scales the alpha the colour already has instead of replacing it: 0.5 with an opacity of 0.22
    // becomes 0.11.
    c.setAlphaF(float(color.alphaF() * opacity));
    return c;
}

QFont fontOf(const QString &family, int weight, double pixelSize, double letterSpacing, double dpi) {
    QFont font(family);
    // The callers pass weights on Qt's own scale, where 600 is DemiBold and 700 is Bold. The size
    // below is converted with the resolution of the image: 66.56 pixels at 96 dpi become 49.92
    // points.
    font.setWeight(QFont::Weight(weight));
    // Point sizes keep the fraction that pixel sizes would round away.
    font.setPointSizeF(pixelSize * 72.0 / dpi);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// pixelSize repeats the size given to fontOf because the font itself carries points. The two must
// agree, or the line boxes no longer fit the glyphs.
struct TextBlock {
    QString text;
    QFont font;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    double lineHeight = 0; // times the font size; 0: the font's own
    double pixelSize = 0;
    int maxLines = 1;
    double maxWidth = 0; // 0: no limit
};

struct LaidOutLine {
    QString text;
    double width = 0;
};

// Breaks the text into at most maxLines lines no wider than maxWidth; a cut text ends in "…".
QList<LaidOutLine> layOut(const TextBlock &block) {
    const QFontMetricsF metrics(block.font);
    const auto measured = [&](const QString &text) {
        return LaidOutLine{text, metrics.horizontalAdvance(text)};
    };
    // Without a width limit the whole text is one line and maxLines has no effect.
    if (block.maxWidth <= 0)
        return {measured(block.text)};
    QTextLayout layout(block.text, block.font);
    QTextOption option;
    option.setTextDirection(block.direction);
    // A single word wider than the limit is broken inside the word instead of running past it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<LaidOutLine> lines;
    int lastStart = 0;
    int consumed = 0;
    layout.beginLayout();
    while (lines.size() < block.maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Setting the width is what makes Qt decide how many characters the line holds, so the
        // start and length may only be read after it.
        line.setLineWidth(block.maxWidth);
        lastStart = line.textStart();
        consumed = line.textStart() + line.textLength();
        // Trimming drops the space at the break, which would otherwise count in the width and
        // shift the centring.
        lines.append(measured(block.text.mid(line.textStart(), line.textLength()).trimmed()));
    }
    layout.endLayout();
    // Characters left over mean that maxLines ended the loop before the text did.
    if (consumed < block.text.size() && !lines.isEmpty()) {
        // The last line takes the rest of the text, shortened to fit with its ellipsis.
        const QString rest = block.text.mid(lastStart).trimmed();
        QString elided = metrics.elidedText(rest, Qt::ElideRight, block.maxWidth);
        // elidedText returns a text that fits unchanged, which can happen here when the line ended
        // early, for instance at a line separator. The added ellipsis then marks the cut, and the
        // result is shortened again if it has become too wide.
        if (elided == rest)
            elided = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, block.maxWidth);
        lines.last() = measured(elided);
    }
    return lines;
}

// Draws the block centred horizontally with its top at `top`; each line sits in the middle of
// its line box, and right-to-left lines hug the block's right edge.
void drawCentred(QPainter &painter, const TextBlock &block, double top, const QColor &color) {
    const QList<LaidOutLine> lines = layOut(block);
    double blockWidth = 0;
    for (const LaidOutLine &line : lines)
        blockWidth = std::max(blockWidth, line.width);
    // The widest line decides the position: a block 300 wide in the 512 picture starts at 106.
    const double left = (S - blockWidth) / 2;
    // With a factor of 1.15 and a size of 66.56, for example, each line box is about 76.5 high.
    const double lineHeight =
        block.lineHeight > 0 ? block.lineHeight * block.pixelSize : QFontMetricsF(block.font).height();
    // AlignAbsolute keeps left and right literal; without it Qt would swap them under a
    // right-to-left layout direction and put Arabic lines at the left edge.
    const int flags = Qt::AlignVCenter | Qt::AlignAbsolute | Qt::TextSingleLine | Qt::TextDontClip |
                      (block.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    painter.setFont(block.font);
    painter.setPen(color);
    painter.setLayoutDirection(block.direction);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(left, top + i * lineHeight, blockWidth, lineHeight), flags, lines[i].text);
}

QString hashedName(const QString &seed, const QString &arabicName, const QString &englishName,
                   int surahNumber) {
    // The separator keeps neighbouring fields apart, so "ab" and "c" do not hash like "a" and
    // "bc". The names enter as given, although drawing trims them, so extra spaces change the file
    // name but not the picture.
    const QString joined = seed + QLatin1Char('|') + arabicName + QLatin1Char('|') + englishName +
                           QLatin1Char('|') + QString::number(surahNumber);
    const QByteArray digest = QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("vorlan_notif_art_") + QString::fromLatin1(digest.left(24)) +
           QStringLiteral(".png");
}

} // namespace

QString NotificationArtworkGenerator::paletteSeedForNowPlaying(const QString &surahNameEn,
                                                               const QString &reciterName) {
    const QString surah = surahNameEn.trimmed();
    const QString reciter = reciterName.trimmed();
    // Each half has its own fallback, so two blank inputs give "VORLAN:Reciter" and the seed is
    // not empty.
    return (surah.isEmpty() ? QStringLiteral("VORLAN") : surah) + QLatin1Char(':') +
           (reciter.isEmpty() ? QStringLiteral("Reciter") : reciter);
}

// Uses the same helper as renderToTempFile, so the name can be known without drawing anything.
QString NotificationArtworkGenerator::fileNameFor(const QString &seed, const QString &arabicName,
                                                  const QString &englishName, int surahNumber) {
    return hashedName(seed, arabicName, englishName, surahNumber);
}

void NotificationArtworkGenerator::drawGoldFlourish(QPainter &painter, double w, double h,
                                                    const QColor &accent) {
    // The stroke grows with the picture: about 2.3 at a width of 512, and not below 1.2, a floor
    // that takes over under 264.
    QPen pen(withOpacity(accent, 0.22), std::max(1.2, w / 220.0), Qt::SolidLine, Qt::RoundCap);
    // drawPath also fills with the current brush, even for open curves; without this the strokes
    // could become solid shapes.
    painter.setBrush(Qt::NoBrush);

    QPainterPath left;
    left.moveTo(0.02 * w, 0.55 * h);
    left.quadTo(0.18 * w, 0.42 * h, 0.28 * w, 0.62 * h);
    left.quadTo(0.36 * w, 0.78 * h, 0.08 * w, 0.88 * h);
    painter.setPen(pen);
    painter.drawPath(left);

    QPainterPath right;
    right.moveTo(0.98 * w, 0.48 * h);
    right.quadTo(0.82 * w, 0.36 * h, 0.72 * w, 0.58 * h);
    right.quadTo(0.64 * w, 0.74 * h, 0.94 * w, 0.82 * h);
    // The right curve reuses the pen and its width and is only a little fainter.
    pen.setColor(withOpacity(accent, 0.18));
    painter.setPen(pen);
    painter.drawPath(right);

    // A four-pointed star near the top right corner.
    const QPointF centre(0.88 * w, 0.14 * h);
    const double outer = 0.06 * w;
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
        // Eight points, 45 degrees apart, start straight up, since y grows downwards. Even ones
        // lie on the outer radius, 30.72 at a width of 512, and odd ones at 0.42 of it, about
        // 12.9.
        const double angle = i * std::numbers::pi / 4 - std::numbers::pi / 2;
        const double radius = i % 2 == 0 ? outer : 0.42 * outer;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(withOpacity(accent, 0.14), 1.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(star);
}

QByteArray NotificationArtworkGenerator::renderPngBytes(const QString &seed, const QString &arabicName,
                                                        const QString &englishName, int surahNumber) {
    const ArtworkFonts &fonts = artworkFonts();
    const PlayerVisualPalette palette = playerPaletteForSeed(seed);
    QByteArray bytes;
    {
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and the translucent background drawn next would
        // blend with them.
        image.fill(Qt::transparent);
        const double dpi = image.logicalDpiY();
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        const QRectF square(0, 0, S, S);

        QLinearGradient background(0.08 * S, 0.02 * S, 0.96 * S, 0.98 * S);
        // The alpha comes first in these values: 0xF0 is about 0.94 and, at the last stop, 0xBD
        // about 0.74. The finished picture therefore stays slightly see-through.
        background.setColorAt(0.0, QColor::fromRgba(0xF005080E));
        background.setColorAt(0.42, withOpacity(palette.base, 0.8));
        background.setColorAt(1.0, QColor::fromRgba(0xBD0B0B13));
        painter.fillRect(square, background);

        QRadialGradient glow(QPointF(0.22 * S, 0.18 * S), 0.42 * S);
        glow.setColorAt(0.0, withOpacity(palette.accent, 0.27));
        glow.setColorAt(0.28, withOpacity(palette.accent, 0.08));
        glow.setColorAt(1.0, withOpacity(palette.accent, 0.0));
        // Plus adds the glow's light to the background instead of covering it. The mode must be
        // set back afterwards, or the later layers would add up as well.
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.fillRect(square, glow);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

        drawGoldFlourish(painter, S, S, palette.accent);

        QRadialGradient vignette(QPointF(0.5 * S, 0.45 * S), 0.72 * S);
        // Up to 0.45 of the radius, about 166 pixels from the centre, nothing is darkened. The
        // vignette comes before the text, so it dims the flourish but not the names.
        vignette.setColorAt(0.45, QColor(0, 0, 0, 0));
        vignette.setColorAt(1.0, QColor::fromRgba(0x6605080E));
        painter.fillRect(square, vignette);

        const QString arabic = arabicName.trimmed();
        // A blank name is left out, and the other elements keep their places because each has a
        // fixed top.
        if (!arabic.isEmpty()) {
            TextBlock block{
                arabic,  fontOf(fonts.arabic, 600, 0.13 * S, 0, dpi), Qt::RightToLeft, 1.15, 0.13 * S, 2,
                0.88 * S};
            drawCentred(painter, block, 0.34 * S, withOpacity(palette.accent, 0.92));
        }
        // Capitals are wider, so the conversion has to come before the text is measured and
        // shortened.
        const QString english = englishName.trimmed().toUpper();
        if (!english.isEmpty()) {
            TextBlock block{
                english, fontOf(fonts.latin, 600, 0.048 * S, 0.4, dpi), Qt::LeftToRight, 1.2, 0.048 * S, 1,
                0.88 * S};
            drawCentred(painter, block, 0.62 * S, withOpacity(Qt::white, 0.78));
        }
        // Zero or a negative number means that there is no number to show.
        if (surahNumber > 0) {
            const QFont font = fontOf(fonts.latin, 700, 0.034 * S, 1.6, dpi);
            painter.setFont(font);
            painter.setPen(withOpacity(palette.accent, 0.55));
            // The Arabic name may have left the painter in right-to-left mode.
            painter.setLayoutDirection(Qt::LeftToRight);
            // Pads to three digits: 7 becomes "SURAH 007" and 114 stays "SURAH 114".
            const QString label = QStringLiteral("SURAH %1").arg(surahNumber, 3, 10, QLatin1Char('0'));
            // This form of drawText takes the baseline, so adding the ascent puts the top of the
            // text about 31 pixels from the edge.
            painter.drawText(QPointF(0.06 * S, 0.06 * S + QFontMetricsF(font).ascent()), label);
        }

        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(palette.accent, 0.28), 2.0));
        // The stroke is centred on the rectangle, so with an inset and width of 2 it covers the
        // pixels from 1 to 3 and is not clipped at the edge.
        painter.drawRoundedRect(QRectF(2, 2, S - 4, S - 4), 0.04 * S, 0.04 * S);
        painter.end();

        // The buffer writes straight into bytes, which is declared outside this block so that it
        // outlives the buffer.
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || bytes.isEmpty())
            throw Error("PNG encode returned null");
    }
    return bytes;
}

QUrl NotificationArtworkGenerator::renderToTempFile(const QString &seed, const QString &arabicName,
                                                    const QString &englishName, int surahNumber) {
    // Rendering comes first, so a failed encoding leaves an older file of this name untouched.
    const QByteArray png = renderPngBytes(seed, arabicName, englishName, surahNumber);
    const QString path =
        QDir(QDir::tempPath()).filePath(hashedName(seed, arabicName, englishName, surahNumber));
    // A reader never sees half a picture, and a link planted under the name is replaced.
    writeFileAtomically(path, png);
    return QUrl::fromLocalFile(path);
}

} // namespace vorlan
