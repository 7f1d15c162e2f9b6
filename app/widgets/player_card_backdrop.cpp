/*
 * Paints three kinds of rounded background for QML: a picture card, a diagonal gradient box and a
 * soft shadow. Their setters store a value, emit a notify signal and call update(), and the next
 * paint() draws from the stored members. The card picture is loaded once and shared by the
 * backdrops. An item too small to hold its shape paints nothing.
 */
#include "app/widgets/player_card_backdrop.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace vorlan {
namespace {

// Loaded on the first call and kept from then on; a picture that fails to load stays null and is
// not tried again.
const QImage &cardArt() {
    static const QImage art(PlayerCardBackdrop::kArtPath);
    return art;
}

// Replaces the colour's own alpha instead of scaling it; the copy leaves the palette untouched.
QColor withAlpha(QColor colour, qreal alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

PlayerCardBackdrop::PlayerCardBackdrop(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PlayerCardBackdrop::setPalette(const PlayerVisualPalette &palette) {
    if (palette == m_palette)
        return;
    m_palette = palette;
    Q_EMIT paletteChanged();
    update();
}

void PlayerCardBackdrop::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

bool PlayerCardBackdrop::artAvailable() {
    return !cardArt().isNull();
}

void PlayerCardBackdrop::paint(QPainter *painter) {
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    // The half-pixel inset keeps the border, 1 wide and centred on this path, inside the item: at
    // width 100 the path runs from 0.5 to 99.5 and the stroke from 0 to 100.
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter->save();
    painter->setClipPath(shape);

    const QImage &art = cardArt();
    if (!art.isNull()) {
        // Cover: scale until both sides are filled, keep the middle.
        const qreal scale = std::max(box.width() / art.width(), box.height() / art.height());
        // A 400 x 200 box with 1000 x 1000 art takes the larger scale, 0.4, draws 400 x 400 from y
        // = -100, and the clip cuts the overhang.
        const QSizeF drawn(art.width() * scale, art.height() * scale);
        const QRectF target(QPointF((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2),
                            drawn);
        painter->drawImage(target, art);
    } else {
        QRadialGradient fallback(QPointF(box.width() * 0.7, box.height() * 0.3),
                                 std::max(box.width(), box.height()));
        fallback.setColorAt(0.0, QColor(0x1E, 0x33, 0x66));
        fallback.setColorAt(1.0, QColor(0x07, 0x0B, 0x18));
        painter->fillRect(box, fallback);
    }

    // Nearly opaque at both ends and thinnest at 0.72, where the picture shows through most.
    // fromRgba keeps the alpha byte that QColor's plain QRgb constructor would ignore.
    QLinearGradient tint(box.topLeft(), box.bottomRight());
    tint.setColorAt(0.0, QColor::fromRgba(0xF2070A12));
    tint.setColorAt(0.34, withAlpha(m_palette.base, 0.92));
    tint.setColorAt(0.72, withAlpha(m_palette.deep, 0.54));
    tint.setColorAt(1.0, QColor::fromRgba(0xF3090C13));
    painter->fillRect(box, tint);
    // Drops the clip before the border is drawn, as it would cut off the outer half of the stroke.
    painter->restore();

    painter->setPen(QPen(withAlpha(m_palette.accent, 0.24), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape);
}

DiagonalGradientBox::DiagonalGradientBox(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void DiagonalGradientBox::setColors(const QList<QColor> &colors) {
    if (colors == m_colors)
        return;
    m_colors = colors;
    Q_EMIT boxChanged();
    update();
}

void DiagonalGradientBox::setRadius(qreal radius) {
    m_radius = radius;
    Q_EMIT boxChanged();
    update();
}

void DiagonalGradientBox::setBorderColor(const QColor &color) {
    if (color == m_border)
        return;
    m_border = color;
    Q_EMIT boxChanged();
    update();
}

void DiagonalGradientBox::paint(QPainter *painter) {
    const QRectF box(0.5, 0.5, width() - 1, height() - 1);
    if (box.width() <= 0 || box.height() <= 0 || m_colors.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    // At least 1, so the division is never by zero. Three colours get stops at 0, 0.5 and 1; a
    // single one fills the box evenly.
    const qsizetype last = std::max<qsizetype>(1, m_colors.size() - 1);
    for (qsizetype i = 0; i < m_colors.size(); ++i)
        fill.setColorAt(m_colors.size() == 1 ? 0.0 : qreal(i) / qreal(last), m_colors[i]);
    painter->setPen(m_border.alpha() > 0 ? QPen(m_border, 1) : Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(box, m_radius, m_radius);
}

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SoftShadow::setColor(const QColor &color) {
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT shadowChanged();
    update();
}

void SoftShadow::setRadius(qreal radius) {
    m_radius = radius;
    Q_EMIT shadowChanged();
    update();
}

void SoftShadow::setBlur(qreal blur) {
    // The floor of 1 also keeps the step count in paint(), a divisor there, at 1 or more.
    m_blur = std::max<qreal>(1, blur);
    Q_EMIT shadowChanged();
    update();
}

void SoftShadow::paint(QPainter *painter) {
    const QRectF box(m_blur, m_blur, width() - 2 * m_blur, height() - 2 * m_blur);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // Rings of falling strength outward approximate a blurred edge.
    const int steps = int(std::ceil(m_blur));
    // Each ring is a filled box, not an outline, so the layers pile up inwards: the outer edge
    // gets one, the middle all of them.
    for (int i = steps; i >= 0; --i) {
        const qreal spread = m_blur * qreal(i) / qreal(steps);
        const qreal fall = 1.0 - qreal(i) / qreal(steps + 1);
        QColor ring = m_color;
        // With blur 18 there are 19 layers: the innermost has 2/19, about 0.105, of the colour's
        // alpha, and the squared fall fades the outermost to about 0.0003.
        ring.setAlphaF(float(m_color.alphaF() * fall * fall * 2.0 / qreal(steps + 1)));
        painter->setBrush(ring);
        const QRectF r = box.adjusted(-spread, -spread, spread, spread);
        // The corner radius grows with the spread, which keeps the rings' corners concentric.
        painter->drawRoundedRect(r, m_radius + spread, m_radius + spread);
    }
}

} // namespace vorlan
