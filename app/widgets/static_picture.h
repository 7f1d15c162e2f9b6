#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <qqmlintegration.h>

namespace vorlan {

// An item that shows a picture made in C++ at the window's pixel density, without Qt's image
// readers: reading any picture file makes Qt load every image format plug-in, which the start-up
// intro must not wait for.
class StaticPicture : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit StaticPicture(QQuickItem *parent = nullptr);

protected:
    // The picture for a square of `side` device pixels; a null image shows nothing.
    virtual QImage makePicture(int side, qreal devicePixelRatio) const = 0;
    void pictureChanged();

    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    bool m_stale = true;
};

// A disc that fades from `color` at its centre to nothing at its edge, as a two-stop radial
// gradient to transparent does.
class RadialGlow : public vorlan::StaticPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    using StaticPicture::StaticPicture;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    static QImage draw(const QColor &color, int side);

Q_SIGNALS:
    void colorChanged();

protected:
    QImage makePicture(int side, qreal devicePixelRatio) const override;

private:
    QColor m_color = Qt::transparent;
};

// A picture drawn at build time as raw premultiplied pixels: `source` names the resource without
// its ending; "<source>.argb" is for ordinary screens and "<source>@2x.argb" for dense ones. Each
// file is two little-endian 32-bit numbers, width and height, then the pixels.
class BuiltPicture : public vorlan::StaticPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
public:
    using StaticPicture::StaticPicture;

    QString source() const { return m_source; }
    void setSource(const QString &source);

    // The picture in `bytes`, or a null image when they are not one.
    static QImage decode(const QByteArray &bytes);

Q_SIGNALS:
    void sourceChanged();

protected:
    QImage makePicture(int side, qreal devicePixelRatio) const override;

private:
    QString m_source;
};

} // namespace vorlan
