#pragma once

#include "app/screens/quran_reader/quran_reader_rules.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <qqmlintegration.h>

#include <memory>

class QPainter;

namespace vorlan {

// Arabic verse text shaped once: right to left, wrapped at a width, justified or aligned to the
// right, and every line as high as the strut (size × line height) with one baseline rule. The
// markers are the one format range (their size); colours are painted, never formatted: each
// coloured range's glyph runs are drawn in its colour from the one shaping, so that letters stay
// joined and ligatures whole, and each glyph is painted once.
class ArabicTextLayout {
public:
    ArabicTextLayout();
    ~ArabicTextLayout();

    void setContent(const ArabicText &content);
    void setFont(const QFont &font);
    void setLineHeight(qreal factor);
    void setJustify(bool justify);
    // Lays the text out at the width; nothing is done again for the same inputs.
    void layoutAt(qreal width);

    qreal height() const { return m_height; }
    int lineCount() const;
    qreal strut() const;
    // Paints the lines that cross `band` (in layout coordinates) with the band's top at 0.
    void paint(QPainter *painter, const QRectF &band, const QColor &base, const QColor &marker) const;

private:
    struct Segment {
        int start;
        int length;
        enum class Kind { Base, Colour, Marker } kind;
        QColor colour;
    };
    void build();

    ArabicText m_content;
    QFont m_font;
    qreal m_lineHeight = 1.0;
    bool m_justify = false;
    qreal m_width = -1;
    bool m_dirty = true;
    std::unique_ptr<QTextLayout> m_layout;
    QList<Segment> m_segments;
    qreal m_height = 0;
};

class QuranArabicTextBand;

// The item that draws every Arabic verse text of the reader. Given a `viewport` (the scroll view
// around it), it paints only the band of its text in view, so a page tens of thousands of pixels
// high costs one screen's painting.
class QuranArabicText : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorlan::ArabicText content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QStringList families READ families WRITE setFamilies NOTIFY fontChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY fontChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY fontChanged)
    Q_PROPERTY(bool justify READ justify WRITE setJustify NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor markerColor READ markerColor WRITE setMarkerColor NOTIFY colorsChanged)
    Q_PROPERTY(QQuickItem *viewport READ viewport WRITE setViewport NOTIFY viewportChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)
    // The part of the text painted now, in the item's coordinates.
    Q_PROPERTY(QRectF paintedBand READ paintedBand NOTIFY paintedBandChanged)
public:
    explicit QuranArabicText(QQuickItem *parent = nullptr);
    ~QuranArabicText() override;

    const ArabicText &content() const { return m_content; }
    void setContent(const ArabicText &content);
    const QStringList &families() const { return m_families; }
    void setFamilies(const QStringList &families);
    qreal pixelSize() const { return m_pixelSize; }
    void setPixelSize(qreal size);
    qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal factor);
    bool justify() const { return m_justify; }
    void setJustify(bool justify);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor markerColor() const { return m_markerColor; }
    void setMarkerColor(const QColor &color);
    QQuickItem *viewport() const { return m_viewport; }
    void setViewport(QQuickItem *viewport);
    int lineCount() const { return m_layout.lineCount(); }
    QRectF paintedBand() const;

    void paintBand(QPainter *painter, const QRectF &band) const;

Q_SIGNALS:
    void contentChanged();
    void fontChanged();
    void colorsChanged();
    void viewportChanged();
    void laidOut();
    void paintedBandChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;

private Q_SLOTS:
    void placeBand();

private:
    void relayout();
    QFont baseFont() const;

    ArabicText m_content;
    QStringList m_families;
    qreal m_pixelSize = 30;
    qreal m_lineHeight = 1.0;
    bool m_justify = false;
    QColor m_color = Qt::black;
    QColor m_markerColor = Qt::darkYellow;
    QPointer<QQuickItem> m_viewport;
    ArabicTextLayout m_layout;
    QuranArabicTextBand *m_band;
};

} // namespace vorlan
