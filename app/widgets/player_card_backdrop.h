#pragma once

#include "app/widgets/player_visuals.h"

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <qqmlintegration.h>

namespace vorlan {

// The hero card's ground: the card picture scaled to cover the card with rounded corners, tinted
// by the palette's diagonal gradient, inside the palette's border. Without the picture a dark
// blue radial gradient stands in. Painted in C++ so that the corners clip on every scene backend.
class PlayerCardBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorlan::PlayerVisualPalette palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool artAvailable READ artAvailable CONSTANT)
public:
    static inline const QString kArtPath = QStringLiteral(":/vorlan/assets/branding/player-card-art.png");

    explicit PlayerCardBackdrop(QQuickItem *parent = nullptr);

    PlayerVisualPalette palette() const { return m_palette; }
    void setPalette(const PlayerVisualPalette &palette);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    static bool artAvailable();

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void paletteChanged();
    void radiusChanged();

private:
    PlayerVisualPalette m_palette = kPlayerPalettes[0];
    qreal m_radius = 28;
};

// A rounded box filled with a diagonal gradient (top left to bottom right) through evenly spaced
// colours, inside a hairline border. QML's own gradients run only straight down or across.
class DiagonalGradientBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY boxChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY boxChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY boxChanged)
public:
    explicit DiagonalGradientBox(QQuickItem *parent = nullptr);

    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void boxChanged();

private:
    QList<QColor> m_colors;
    qreal m_radius = 20;
    QColor m_border = Qt::transparent;
};

// A soft shadow around a rounded box: place it over the box with negative margins of `blur`.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shadowChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shadowChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY shadowChanged)
public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void shadowChanged();

private:
    QColor m_color = QColor(0, 0, 0, 60);
    qreal m_radius = 24;
    qreal m_blur = 18;
};

} // namespace vorlan
