/*
 * Turns small pictures computed in memory into scene graph nodes. A setter that really changes a
 * value, a new size or a new pixel density marks the picture stale and asks for a frame; that
 * frame's updatePaintNode then calls the subclass's makePicture and uploads the image as a
 * texture. Until something marks it stale again, later frames keep that texture. The subclasses
 * differ in where their pixels come from: arithmetic for each pixel, a built-in resource, or a
 * painter drawing laid-out text.
 */
#include "app/widgets/static_picture.h"

#include "app/core/log.h"

#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlan {

namespace {

// A picture of `pixels` that is the same in its four quarters, one quarter of it computed:
// `pixel(dx, dy)` gives the pixel whose centre lies dx across and dy down from the picture's
// centre, and the other three take it too.
template <typename Pixel> QImage drawInQuarters(QSize pixels, Pixel pixel) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int w = pixels.width(), h = pixels.height();
    // Rounding the half up takes in the middle row and column of an odd size, which are then
    // simply written twice. With w = 5, x runs from 0 to 2 and dx is 2, 1, 0; with w = 4, dx is
    // 1.5, 0.5. So dx and dy are never negative, which the pixel functions rely on.
    for (int y = 0; y < (h + 1) / 2; ++y) {
        const float dy = h / 2.0f - (y + 0.5f);
        auto *top = reinterpret_cast<QRgb *>(image.scanLine(y));
        auto *bottom = reinterpret_cast<QRgb *>(image.scanLine(h - 1 - y));
        for (int x = 0; x < (w + 1) / 2; ++x)
            top[x] = top[w - 1 - x] = bottom[x] = bottom[w - 1 - x] = pixel(w / 2.0f - (x + 0.5f), dy);
    }
    return image;
}

// The line laid out as a Text lays out one, so that the picture takes the same room.
void layOutLine(QTextLayout &layout) {
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The limit is about 8.4 million units, so the text does not wrap for want of room and its
    // natural width can be read from this one line.
    if (line.isValid())
        line.setLineWidth(std::numeric_limits<int>::max() / 256.0);
    layout.endLayout();
}

} // namespace

StaticPicture::StaticPicture(QQuickItem *parent) : QQuickItem(parent) {
    // Without this flag the scene graph never calls updatePaintNode and the item stays invisible.
    setFlag(ItemHasContents);
}

QImage StaticPicture::paintPicture(QSize pixels, qreal devicePixelRatio,
                                   const std::function<void(QPainter &)> &paint) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage's pixels are uninitialised, so what the painter leaves untouched must be
    // cleared first.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is copied.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
    }
    return image.copy();
}

void StaticPicture::pictureChanged() {
    // Only marks the picture: several changes before the next frame cost one redraw.
    m_stale = true;
    update();
}

void StaticPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the picture, since only the size decides its pixels.
    if (newGeometry.size() != oldGeometry.size())
        pictureChanged();
}

void StaticPicture::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged)
        pictureChanged();
}

QSizeF StaticPicture::pictureSize() const {
    const qreal side = std::min(width(), height());
    return QSizeF(side, side);
}

QRectF StaticPicture::pictureRect(QSize, qreal) const {
    return QRectF(QPointF(0, 0), pictureSize());
}

QSGNode *StaticPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    // `old` is what the last call returned, null at first or after a call that showed nothing.
    // Returning null after deleting the node is how the item comes to show nothing.
    auto *node = static_cast<QSGImageNode *>(old);
    const QSizeF size = pictureSize();
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (size.isEmpty()) {
        delete node;
        return nullptr;
    }
    // Rounded up so that a fractional size is fully covered: 10.2 units at a ratio of 1.5 is 15.3,
    // so 16 pixels.
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (!node || m_stale) {
        const QImage picture = makePicture(pixels, ratio);
        m_stale = false;
        if (picture.isNull()) {
            delete node;
            return nullptr;
        }
        if (!node) {
            node = window()->createImageNode();
            // The node frees its texture when a new one replaces it and when it is itself deleted,
            // so redraws do not leak textures.
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        // The pictures share the atlas's texture: under a software GL a texture of its own for each
        // cost the intro's first frame a tenth of its time.
        node->setTexture(window()->createTextureFromImage(picture, QQuickWindow::TextureCanUseAtlas));
    }
    node->setRect(pictureRect(pixels, ratio));
    return node;
}

void RadialGlow::setColor(const QColor &color) {
    if (setPicturePart(m_color, color))
        Q_EMIT colorChanged();
}

QImage RadialGlow::draw(const QColor &color, int side) {
    const float radius = side / 2.0f;
    const QRgb base = qPremultiply(color.rgba());
    return drawInQuarters(QSize(side, side), [&](float dx, float dy) -> QRgb {
        // The share of the colour left falls evenly with distance. For side 5 the radius is 2.5: a
        // pixel at dx = 2, dy = 0 keeps 0.2, turning a channel of 255 into 51, while the corner at
        // dx = dy = 2 lies 2.83 away and stays empty.
        const float keep = 1 - std::sqrt(dx * dx + dy * dy) / radius;
        if (keep <= 0)
            return 0;
        // The stops blend premultiplied, towards nothing, as the painter's gradients do.
        auto channel = [keep](int value) { return int(float(value) * keep + 0.5f); };
        return qRgba(channel(qRed(base)), channel(qGreen(base)), channel(qBlue(base)), channel(qAlpha(base)));
    });
}

QImage RadialGlow::makePicture(QSize pixels, qreal) const {
    return draw(m_color, pixels.width());
}

void RoundShape::setColor(const QColor &color) {
    if (setPicturePart(m_color, color))
        Q_EMIT changed();
}

void RoundShape::setBorderColor(const QColor &color) {
    if (setPicturePart(m_borderColor, color))
        Q_EMIT changed();
}

void RoundShape::setBorderWidth(qreal width) {
    // Clamped before the comparison, so a negative width set over 0 is no change and emits
    // nothing.
    if (setPicturePart(m_borderWidth, std::max<qreal>(0, width)))
        Q_EMIT changed();
}

QImage RoundShape::draw(QSize pixels, QSizeF size, const QColor &color, const QColor &borderColor,
                        qreal borderWidth) {
    const float w = float(size.width()), h = float(size.height());
    const float radius = std::min(w, h) / 2;
    // The centres of the two end circles lie this far from the middle; the shape is every point
    // within `radius` of the line between them.
    const float reachX = w / 2 - radius, reachY = h / 2 - radius;
    // A border wider than the radius would reach past the middle line; capped, it can at most fill
    // the shape.
    const float border = std::min(float(borderWidth), radius);
    const QRgb fill = qPremultiply(color.rgba());
    const QRgb edge = qPremultiply(borderColor.rgba());
    return drawInQuarters(pixels, [&](float offsetX, float offsetY) -> QRgb {
        // Between the end circles' centres the distance along that axis counts as 0, which makes
        // the sides straight. A 40 by 20 shape has radius 10, reachX 10 and reachY 0.
        const float dx = std::max(0.0f, offsetX - reachX), dy = std::max(0.0f, offsetY - reachY);
        // How far inside the outline the pixel's centre lies; a pixel is covered by as much of
        // it as lies inside, taken across one pixel, as antialiased edges are drawn.
        const float inside = radius - std::sqrt(dx * dx + dy * dy);
        const float outer = std::clamp(inside + 0.5f, 0.0f, 1.0f);
        if (outer <= 0)
            return 0;
        // `inner` is the fill's share and `outer - inner` the border's. With a border of 2, a
        // pixel 1.8 inside the outline has outer 1 and inner 0.3, so it is 0.3 fill and 0.7
        // border. With no border the two are equal and the border colour adds nothing.
        const float inner = border > 0 ? std::clamp(inside - border + 0.5f, 0.0f, 1.0f) : outer;
        auto channel = [&](int (*part)(QRgb)) {
            return std::min(255, int(float(part(fill)) * inner + float(part(edge)) * (outer - inner) + 0.5f));
        };
        return qRgba(channel(qRed), channel(qGreen), channel(qBlue), channel(qAlpha));
    });
}

QImage RoundShape::makePicture(QSize pixels, qreal devicePixelRatio) const {
    // The shape takes the item's own size, not `pixels`, which includes the margin. A 40 by 20
    // item at ratio 2 gives an 80 by 40 shape in an 82 by 42 picture.
    return draw(pixels, size() * devicePixelRatio, m_color, m_borderColor, m_borderWidth * devicePixelRatio);
}

QSizeF RoundShape::pictureSize() const {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    return size() + QSizeF(2, 2) / ratio;
}

QRectF RoundShape::pictureRect(QSize pixels, qreal devicePixelRatio) const {
    const QSizeF covered = QSizeF(pixels) / devicePixelRatio;
    return QRectF(QPointF((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
}

void BuiltPicture::setSource(const QString &source) {
    if (setPicturePart(m_source, source))
        Q_EMIT sourceChanged();
}

QImage BuiltPicture::decode(const QByteArray &bytes) {
    constexpr qsizetype kHeader = 8;
    if (bytes.size() < kHeader)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(bytes.constData());
    const quint32 height = qFromLittleEndian<quint32>(bytes.constData() + 4);
    // The limits are checked before the product, which they keep to 64 MiB of pixels. The length
    // must match exactly: a 2 by 3 picture is 32 bytes, and one byte more or less is refused.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        bytes.size() != kHeader + qsizetype(width) * qsizetype(height) * 4)
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    const char *pixel = bytes.constData() + kHeader;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, pixel += 4)
            line[x] = qFromLittleEndian<quint32>(pixel);
    }
    return image;
}

QImage BuiltPicture::makePicture(QSize, qreal devicePixelRatio) const {
    if (m_source.isEmpty())
        return {};
    // The requested pixel size is ignored: the file's picture is stretched over the item's square.
    // A ratio of exactly 1.5 still takes the ordinary file.
    const QString name =
        m_source + (devicePixelRatio > 1.5 ? QStringLiteral("@2x.argb") : QStringLiteral(".argb"));
    QFile file(name);
    const QImage image = file.open(QIODevice::ReadOnly) ? decode(file.readAll()) : QImage();
    // A file that cannot be opened and one that does not decode both end here; an empty source
    // returned earlier without a log line.
    if (image.isNull())
        logLine(QStringLiteral("[ui] no built picture at ") + name);
    return image;
}

void TextPicture::componentComplete() {
    // The base call must come first: it marks the item complete, and until then sizeToText returns
    // without measuring.
    StaticPicture::componentComplete();
    sizeToText();
}

void TextPicture::setText(const QString &text) {
    if (setPicturePart(m_text, text)) {
        // Sized before the signal, so its handlers already see the new implicit size. A colour
        // change skips this, as it does not alter the layout.
        sizeToText();
        Q_EMIT changed();
    }
}

void TextPicture::setFont(const QFont &font) {
    if (setPicturePart(m_font, font)) {
        sizeToText();
        Q_EMIT changed();
    }
}

void TextPicture::setColor(const QColor &color) {
    if (setPicturePart(m_color, color))
        Q_EMIT changed();
}

void TextPicture::sizeToText() {
    // Laid out once all of a new item's parts are set: each font part set is a font of its own.
    if (!isComponentComplete())
        return;
    QTextLayout layout(m_text, m_font);
    layOutLine(layout);
    const QTextLine line = layout.lineAt(0);
    setImplicitSize(line.naturalTextWidth(), line.height());
}

QImage TextPicture::draw(const QString &text, const QFont &font, const QColor &color, QSize pixels,
                         qreal devicePixelRatio) {
    QTextLayout layout(text, font);
    layOutLine(layout);
    // The lambda may borrow `layout` and `color` because paintPicture runs it before returning. It
    // draws in logical units; the image's pixel ratio does the scaling.
    return paintPicture(pixels, devicePixelRatio, [&](QPainter &painter) {
        painter.setPen(color);
        layout.draw(&painter, QPointF(0, 0));
    });
}

QImage TextPicture::makePicture(QSize pixels, qreal devicePixelRatio) const {
    if (m_text.isEmpty())
        return {};
    return draw(m_text, m_font, m_color, pixels, devicePixelRatio);
}

QRectF TextPicture::pictureRect(QSize pixels, qreal devicePixelRatio) const {
    // Uses the rounded-up pixels, not the item's size: 10.2 units at ratio 2 become 21 pixels,
    // shown 10.5 wide.
    return QRectF(QPointF(0, 0), QSizeF(pixels) / devicePixelRatio);
}

} // namespace vorlan
