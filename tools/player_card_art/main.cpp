// Draws the player's card picture: a field of eight-pointed stars around an arch, lit from the
// lower right. The player tints it with its palette, so it is drawn in neutral golds and blues.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>

namespace {

// Most positions below are fractions of this canvas, but the sparks and the arch widths are plain
// pixels and would not follow a change of size.
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

QPainterPath starAt(QPointF centre, qreal radius) {
    // Two squares, the second turned by 45 degrees.
    QPainterPath path;
    // The first square has corners at 0, 90, 180 and 270 degrees, the second at 45, 135, 225 and
    // 315, giving eight points at the same radius.
    for (int square = 0; square < 2; ++square) {
        QPolygonF polygon;
        for (int corner = 0; corner < 4; ++corner) {
            const qreal angle = qDegreesToRadians(45.0 * square + 90.0 * corner);
            polygon << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
        }
        // Repeating the first corner closes the outline, so the fourth side is stroked too.
        polygon << polygon.first();
        path.addPolygon(polygon);
    }
    return path;
}

QPainterPath octagonAt(QPointF centre, qreal radius) {
    QPolygonF polygon;
    // The ninth point, at 382.5 degrees, falls on the first and closes the octagon. Starting at
    // 22.5 degrees leaves flat sides at the top, bottom, left and right.
    for (int corner = 0; corner <= 8; ++corner) {
        const qreal angle = qDegreesToRadians(22.5 + 45.0 * corner);
        polygon << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    return path;
}

// A pointed arch standing on the baseline, `width` wide at its foot.
QPainterPath archPath(qreal centreX, qreal baseline, qreal width, qreal shoulder, qreal rise) {
    const qreal left = centreX - width / 2;
    const qreal right = centreX + width / 2;
    QPainterPath path(QPointF(left, baseline));
    path.lineTo(left, shoulder);
    // The first control point lies straight above the shoulder, so the curve leaves the wall
    // without a kink. The two halves mirror each other and meet at an angle, which makes the
    // point.
    path.cubicTo(QPointF(left, shoulder - rise * 0.55),
                 QPointF(centreX - width * 0.18, shoulder - rise * 0.8), QPointF(centreX, shoulder - rise));
    path.cubicTo(QPointF(centreX + width * 0.18, shoulder - rise * 0.8),
                 QPointF(right, shoulder - rise * 0.55), QPointF(right, shoulder));
    path.lineTo(right, baseline);
    return path;
}

void drawBackground(QPainter &p) {
    QLinearGradient ground(0, 0, kWidth, kHeight);
    ground.setColorAt(0.0, QColor(0x0B, 0x10, 0x1D));
    ground.setColorAt(0.55, QColor(0x16, 0x22, 0x3D));
    ground.setColorAt(1.0, QColor(0x2A, 0x2A, 0x3A));
    p.fillRect(0, 0, kWidth, kHeight, ground);

    // Painted over the ground with falling alpha: centred at (1184, 702), it has faded to nothing
    // 880 pixels away.
    QRadialGradient glow(QPointF(kWidth * 0.74, kHeight * 0.78), kWidth * 0.55);
    glow.setColorAt(0.0, QColor(0xF4, 0xC9, 0x77, 150));
    glow.setColorAt(0.35, QColor(0xC0, 0x85, 0x3A, 70));
    glow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(0, 0, kWidth, kHeight, glow);
}

void drawStarField(QPainter &p) {
    // The lattice fades out towards the upper left, where the card's text stands.
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // The lattice needs a layer of its own, because the fade below erases by alpha and would take
    // the background with it if applied to the picture.
    layer.fill(Qt::transparent);
    {
        QPainter l(&layer);
        l.setRenderHint(QPainter::Antialiasing);
        const qreal step = 120;
        QPen line(QColor(0xF1, 0xD6, 0x9A, 200), 1.6);
        line.setJoinStyle(Qt::MiterJoin);
        l.setPen(line);
        l.setBrush(Qt::NoBrush);
        // Rows and columns start one step outside the canvas, so that stars cut by an edge are
        // still drawn there.
        for (qreal y = -step; y < kHeight + step; y += step) {
            for (qreal x = -step; x < kWidth + step; x += step) {
                const QPointF centre(x, y);
                l.drawPath(starAt(centre, step * 0.42));
                l.drawPath(octagonAt(centre, step * 0.2));
                // Small stars sit between the large ones and tie them together.
                l.drawPath(starAt(centre + QPointF(step / 2, step / 2), step * 0.16));
            }
        }
        // This mode keeps what is already in the layer, scaled by the alpha of what is painted
        // next; the colour of the fade does not matter.
        l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The radius is 1200 around (1280, 765). At 720 pixels out the lines keep 110/255 of their
        // strength, and the upper left corner, about 1490 away, keeps none.
        QRadialGradient fade(QPointF(kWidth * 0.8, kHeight * 0.85), kWidth * 0.75);
        fade.setColorAt(0.0, QColor(0, 0, 0, 255));
        fade.setColorAt(0.6, QColor(0, 0, 0, 110));
        fade.setColorAt(1.0, QColor(0, 0, 0, 0));
        l.fillRect(layer.rect(), fade);
    }
    p.drawImage(0, 0, layer);
}

void drawArch(QPainter &p) {
    const qreal centreX = kWidth * 0.76;
    // Ten pixels below the canvas, so the feet of the arches run off the picture.
    const qreal baseline = kHeight + 10;
    p.setBrush(Qt::NoBrush);
    // Each ring is narrower, lower and fainter than the last: ring 0 is 520 wide with its tip at y
    // 208 and alpha 190, ring 4 is 240 wide with its tip at y 456 and alpha 78.
    for (int ring = 0; ring < 5; ++ring) {
        const qreal width = 520 - ring * 70;
        const qreal shoulder = kHeight * 0.42 + ring * 46;
        QPen pen(QColor(0xF6, 0xDC, 0xA4, 190 - ring * 28), ring == 0 ? 3.0 : 1.8);
        p.setPen(pen);
        p.drawPath(archPath(centreX, baseline, width, shoulder, 170 - ring * 16));
    }
    // The innermost arch holds a faint light.
    QPainterPath inner = archPath(centreX, baseline, 240, kHeight * 0.42 + 4 * 46, 106);
    // The filled path repeats the measures of ring 4 (width 240, shoulder 562, rise 106), so a
    // change to the ring formulas must be carried over to it.
    QLinearGradient light(centreX, kHeight * 0.5, centreX, kHeight);
    light.setColorAt(0.0, QColor(0xFF, 0xE2, 0xA8, 40));
    light.setColorAt(1.0, QColor(0xFF, 0xE2, 0xA8, 120));
    p.fillPath(inner, light);
}

void drawCrescent(QPainter &p) {
    const QPointF centre(kWidth * 0.76, kHeight * 0.2);
    const qreal radius = 54;
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    QPainterPath bite;
    // The cutting circle is smaller and shifted right and slightly up. It reaches about 71 from
    // the disc's centre, past the radius of 54, so the crescent opens on that side.
    bite.addEllipse(centre + QPointF(radius * 0.42, -radius * 0.18), radius * 0.86, radius * 0.86);
    QRadialGradient halo(centre, radius * 3.2);
    halo.setColorAt(0.0, QColor(0xF8, 0xD9, 0x94, 70));
    halo.setColorAt(1.0, QColor(0, 0, 0, 0));
    // The halo goes down before the crescent, which would otherwise be tinted by it.
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(centre, radius * 3.2, radius * 3.2);
    p.fillPath(disc.subtracted(bite), QColor(0xF8, 0xDE, 0xA0, 235));
}

void drawSparks(QPainter &p) {
    // Fixed positions, so that every build draws the same picture.
    const QPointF sparks[] = {{1080, 110}, {1420, 90},  {1510, 260}, {980, 250},  {1330, 330},
                              {1180, 40},  {1560, 420}, {900, 140},  {1470, 170}, {1050, 370}};
    p.setPen(Qt::NoPen);
    int index = 0;
    for (const QPointF &spark : sparks) {
        // Radii cycle through 2, 3 and 4 pixels in the order of the list.
        const qreal size = 2.0 + (index++ % 3);
        p.setBrush(QColor(0xFF, 0xEE, 0xC8, 200));
        p.drawEllipse(spark, size, size);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image starts with undefined pixels, so the background must come first: its opaque ground
    // covers them all. The later calls blend over what is already there.
    drawBackground(painter);
    drawStarField(painter);
    drawArch(painter);
    drawCrescent(painter);
    drawSparks(painter);
    painter.end();
    // The ground leaves the picture opaque, so dropping the alpha channel loses nothing. The
    // format is named, so the output path needs no particular ending.
    if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
