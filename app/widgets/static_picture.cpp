#include "app/widgets/static_picture.h"

#include "app/core/log.h"

#include <QFile>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vorlan {

StaticPicture::StaticPicture(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void StaticPicture::pictureChanged() {
    m_stale = true;
    update();
}

void StaticPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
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
    auto *node = static_cast<QSGImageNode *>(old);
    const QSizeF size = pictureSize();
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (size.isEmpty()) {
        delete node;
        return nullptr;
    }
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
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        node->setTexture(window()->createTextureFromImage(picture));
    }
    node->setRect(pictureRect(pixels, ratio));
    return node;
}

void RadialGlow::setColor(const QColor &color) {
    if (color == m_color)
        return;
    m_color = color;
    pictureChanged();
    Q_EMIT colorChanged();
}

QImage RadialGlow::draw(const QColor &color, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const float radius = side / 2.0f;
    const QRgb base = qPremultiply(color.rgba());
    // The disc is the same in its four quarters: each pixel of one is set in all four.
    for (int y = 0; y < (side + 1) / 2; ++y) {
        const float dy = y + 0.5f - radius;
        auto *top = reinterpret_cast<QRgb *>(image.scanLine(y));
        auto *bottom = reinterpret_cast<QRgb *>(image.scanLine(side - 1 - y));
        for (int x = 0; x < (side + 1) / 2; ++x) {
            const float dx = x + 0.5f - radius;
            const float keep = 1 - std::sqrt(dx * dx + dy * dy) / radius;
            if (keep <= 0)
                continue;
            // The stops blend premultiplied, towards nothing, as the painter's gradients do.
            auto channel = [keep](int value) { return int(float(value) * keep + 0.5f); };
            const QRgb pixel = qRgba(channel(qRed(base)), channel(qGreen(base)), channel(qBlue(base)),
                                     channel(qAlpha(base)));
            top[x] = top[side - 1 - x] = bottom[x] = bottom[side - 1 - x] = pixel;
        }
    }
    return image;
}

QImage RadialGlow::makePicture(QSize pixels, qreal) const {
    return draw(m_color, pixels.width());
}

void RoundShape::setColor(const QColor &color) {
    if (color == m_color)
        return;
    m_color = color;
    pictureChanged();
    Q_EMIT changed();
}

void RoundShape::setBorderColor(const QColor &color) {
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    pictureChanged();
    Q_EMIT changed();
}

void RoundShape::setBorderWidth(qreal width) {
    width = std::max<qreal>(0, width);
    if (qFuzzyCompare(width + 1, m_borderWidth + 1))
        return;
    m_borderWidth = width;
    pictureChanged();
    Q_EMIT changed();
}

QImage RoundShape::draw(QSize pixels, QSizeF size, const QColor &color, const QColor &borderColor,
                        qreal borderWidth) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const float w = float(size.width()), h = float(size.height());
    const float cx = pixels.width() / 2.0f, cy = pixels.height() / 2.0f;
    const float radius = std::min(w, h) / 2;
    // The centres of the two end circles lie this far from the middle; the shape is every point
    // within `radius` of the line between them.
    const float reachX = w / 2 - radius, reachY = h / 2 - radius;
    const float border = std::min(float(borderWidth), radius);
    const QRgb fill = qPremultiply(color.rgba());
    const QRgb edge = qPremultiply(borderColor.rgba());
    // The shape is the same in its four quarters: each pixel of one is set in all four.
    for (int y = 0; y < (pixels.height() + 1) / 2; ++y) {
        const float dy = std::max(0.0f, std::abs(y + 0.5f - cy) - reachY);
        auto *top = reinterpret_cast<QRgb *>(image.scanLine(y));
        auto *bottom = reinterpret_cast<QRgb *>(image.scanLine(pixels.height() - 1 - y));
        for (int x = 0; x < (pixels.width() + 1) / 2; ++x) {
            const float dx = std::max(0.0f, std::abs(x + 0.5f - cx) - reachX);
            // How far inside the outline the pixel's centre lies; a pixel is covered by as much
            // of it as lies inside, taken across one pixel, as antialiased edges are drawn.
            const float inside = radius - std::sqrt(dx * dx + dy * dy);
            const float outer = std::clamp(inside + 0.5f, 0.0f, 1.0f);
            if (outer <= 0)
                continue;
            const float inner = border > 0 ? std::clamp(inside - border + 0.5f, 0.0f, 1.0f) : outer;
            const float ofFill = inner, ofEdge = outer - inner;
            auto channel = [&](int (*part)(QRgb)) {
                return std::min(255, int(float(part(fill)) * ofFill + float(part(edge)) * ofEdge + 0.5f));
            };
            const QRgb pixel = qRgba(channel(qRed), channel(qGreen), channel(qBlue), channel(qAlpha));
            top[x] = top[pixels.width() - 1 - x] = bottom[x] = bottom[pixels.width() - 1 - x] = pixel;
        }
    }
    return image;
}

QImage RoundShape::makePicture(QSize pixels, qreal devicePixelRatio) const {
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
    if (source == m_source)
        return;
    m_source = source;
    pictureChanged();
    Q_EMIT sourceChanged();
}

QImage BuiltPicture::decode(const QByteArray &bytes) {
    constexpr qsizetype kHeader = 8;
    if (bytes.size() < kHeader)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(bytes.constData());
    const quint32 height = qFromLittleEndian<quint32>(bytes.constData() + 4);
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
    const QString name =
        m_source + (devicePixelRatio > 1.5 ? QStringLiteral("@2x.argb") : QStringLiteral(".argb"));
    QFile file(name);
    const QImage image = file.open(QIODevice::ReadOnly) ? decode(file.readAll()) : QImage();
    if (image.isNull())
        logLine(QStringLiteral("[ui] no built picture at ") + name);
    return image;
}

} // namespace vorlan
