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

QSGNode *StaticPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<QSGImageNode *>(old);
    const qreal side = std::min(width(), height());
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (side <= 0) {
        delete node;
        return nullptr;
    }
    if (!node || m_stale) {
        const QImage picture = makePicture(int(std::ceil(side * ratio)), ratio);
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
    node->setRect(QRectF(0, 0, side, side));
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

QImage RadialGlow::makePicture(int side, qreal) const {
    return draw(m_color, side);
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

QImage BuiltPicture::makePicture(int, qreal devicePixelRatio) const {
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
