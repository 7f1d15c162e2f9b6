#pragma once

#include "app/widgets/static_picture.h"

#include <QPainterPath>
#include <QStringList>
#include <QStringView>

namespace vorlan {

// SVG path data as the icon table writes it (absolute M, L, H, V, C, A and Z, numbers apart by
// spaces or commas) as a painter path. Data it cannot read gives an empty path and `ok` false.
QPainterPath pathFromSvg(QStringView data, bool *ok = nullptr);

// The drawing of a VIcon: one of the app's line and solid icons, drawn on a 24-unit grid from one
// table, as a picture. As Qt Quick shapes, each icon cost the first screen about 25 KiB of items,
// bindings and a copy of the whole table, and the shapes module 0.3 MiB to load.
class IconGlyph : public vorlan::StaticPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // In grid units, so that a larger icon draws thicker strokes.
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
public:
    using StaticPicture::StaticPicture;

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);

    static QStringList names();
    // The icon `name` in `color` on a square of `pixels`, its strokes `strokeWidth` grid units
    // wide; a null image for a name the table does not have.
    static QImage draw(const QString &name, int pixels, const QColor &color, qreal strokeWidth);

Q_SIGNALS:
    void nameChanged();
    void colorChanged();
    void strokeWidthChanged();

protected:
    QImage makePicture(QSize pixels, qreal devicePixelRatio) const override;

private:
    QString m_name;
    QColor m_color = Qt::black;
    qreal m_strokeWidth = 1.8;
};

// The ring that turns while something loads: three quarters of a circle, from the top clockwise,
// its ends round, inside the item's square.
class BusyRing : public vorlan::StaticPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
public:
    using StaticPicture::StaticPicture;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);

    // The ring on a square of `pixels`, `strokeWidth` pixels wide.
    static QImage draw(int pixels, const QColor &color, qreal strokeWidth);

Q_SIGNALS:
    void colorChanged();
    void strokeWidthChanged();

protected:
    QImage makePicture(QSize pixels, qreal devicePixelRatio) const override;

private:
    QColor m_color = Qt::black;
    qreal m_strokeWidth = 2.4;
};

} // namespace vorlan
