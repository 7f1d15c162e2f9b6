#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <qqmlintegration.h>

#include <functional>

class QPainter;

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
    // The picture for pictureSize() in whole device pixels; a null image shows nothing.
    virtual QImage makePicture(QSize pixels, qreal devicePixelRatio) const = 0;
    // What the picture covers: the largest square at the item's top left unless a kind says.
    virtual QSizeF pictureSize() const;
    // Where the picture of `pixels` goes in the item: over pictureSize() unless a kind says.
    virtual QRectF pictureRect(QSize pixels, qreal devicePixelRatio) const;
    void pictureChanged();
    // A picture of `pixels` at `devicePixelRatio`, antialiased, painted by `paint`. What it answers
    // is a copy: a painted image keeps its painter's engine and buffers for as long as anything
    // shares its pixels, as a texture made from it on the software renderer does.
    static QImage paintPicture(QSize pixels, qreal devicePixelRatio,
                               const std::function<void(QPainter &)> &paint);
    // Sets one thing the picture is drawn from; true, with the picture to be drawn again, when
    // that changed it.
    template <typename T> bool setPicturePart(T &part, const T &value) {
        if (part == value)
            return false;
        part = value;
        pictureChanged();
        return true;
    }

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
    QImage makePicture(QSize pixels, qreal devicePixelRatio) const override;

private:
    QColor m_color = Qt::transparent;
};

// A rectangle whose shorter sides are half circles (a circle when square), filled with `color`
// inside a `borderWidth` border of `borderColor`, its edges antialiased as a rounded Rectangle's
// are. Qt Quick draws those with a shader of their own, which the first frame would have to compile
// on a software renderer; this one is a picture, drawn as the intro's others are.
class RoundShape : public vorlan::StaticPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY changed)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY changed)
public:
    using StaticPicture::StaticPicture;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);

    // The shape `size` device pixels large, centred in a picture of `pixels`, its border
    // `borderWidth` device pixels wide.
    static QImage draw(QSize pixels, QSizeF size, const QColor &color, const QColor &borderColor,
                       qreal borderWidth);

Q_SIGNALS:
    void changed();

protected:
    QImage makePicture(QSize pixels, qreal devicePixelRatio) const override;
    // A device pixel beyond each side, where the antialiased edge fades out.
    QSizeF pictureSize() const override;
    // One texel to a device pixel, centred on the item: the picture is never scaled.
    QRectF pictureRect(QSize pixels, qreal devicePixelRatio) const override;

private:
    QColor m_color = Qt::white;
    QColor m_borderColor = Qt::black;
    qreal m_borderWidth = 0;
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
    QImage makePicture(QSize pixels, qreal devicePixelRatio) const override;

private:
    QString m_source;
};

// One line of text as a picture, as wide and as tall as a Text of the same font lays it out. The
// intro's texts are: a software GL compiles the text shader for about as long as the picture
// shader, which the intro's first frame needs already, and a frame with both waits for both.
class TextPicture : public vorlan::StaticPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
public:
    using StaticPicture::StaticPicture;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The line in `pixels`, its text laid out from the picture's top left at `devicePixelRatio`.
    static QImage draw(const QString &text, const QFont &font, const QColor &color, QSize pixels,
                       qreal devicePixelRatio);

Q_SIGNALS:
    void changed();

protected:
    void componentComplete() override;
    QImage makePicture(QSize pixels, qreal devicePixelRatio) const override;
    QSizeF pictureSize() const override { return size(); }
    // One texel to a device pixel: text stretched by a fraction of a pixel blurs.
    QRectF pictureRect(QSize pixels, qreal devicePixelRatio) const override;

private:
    void sizeToText();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
};

} // namespace vorlan
