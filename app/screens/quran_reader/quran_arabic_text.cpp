/*
 * Shapes Arabic verse text and paints it inside a Qt Quick scene. QuranArabicText takes the
 * properties and hands them to an ArabicTextLayout, which breaks the text into lines of one height
 * and cuts it into coloured segments. A child item covers the part of the text near the view, and
 * its paint call goes back through the owner to the layout with the child's own geometry as the
 * band. A new text, font, alignment or width leads to a new layout, while a new base or marker
 * colour or a scroll leads at most to a repaint. Painting reads the lines and segments that the
 * last layout left.
 */
#include "app/screens/quran_reader/quran_arabic_text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorlan {

// ---- Layout ----

ArabicTextLayout::ArabicTextLayout() = default;
ArabicTextLayout::~ArabicTextLayout() = default;

// The four setters of the layout only mark it stale when a value differs and leave the work to
// layoutAt, so several changes together cost one shaping.
void ArabicTextLayout::setContent(const ArabicText &content) {
    if (content == m_content)
        return;
    m_content = content;
    m_dirty = true;
}

void ArabicTextLayout::setFont(const QFont &font) {
    if (font == m_font && font.families() == m_font.families())
        return;
    m_font = font;
    m_dirty = true;
}

void ArabicTextLayout::setLineHeight(qreal factor) {
    if (factor == m_lineHeight)
        return;
    m_lineHeight = factor;
    m_dirty = true;
}

void ArabicTextLayout::setJustify(bool justify) {
    if (justify == m_justify)
        return;
    m_justify = justify;
    m_dirty = true;
}

// Zero until the first layoutAt has built something.
int ArabicTextLayout::lineCount() const {
    return m_layout ? m_layout->lineCount() : 0;
}

// The font must be sized in pixels: QFont reports -1 for one sized in points, which would turn the
// strut negative. At 30 pixels and a factor of 1.82 the strut is 54.6.
qreal ArabicTextLayout::strut() const {
    return m_font.pixelSize() * m_lineHeight;
}

void ArabicTextLayout::layoutAt(qreal width) {
    if (!m_dirty && width == m_width)
        return;
    m_width = width;
    m_dirty = false;
    build();
}

// Works in three steps: the text with its marker formats, then the lines on their fixed strut,
// then the segments that paint reads for colours. The formats have to be set before the lines are
// made, because the markers' size decides where lines break.
void ArabicTextLayout::build() {
    m_layout = std::make_unique<QTextLayout>(m_content.text, m_font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(m_justify ? Qt::AlignJustify : Qt::AlignRight);
    // Breaks between words where it can, and inside a word only when that word alone is wider than
    // the line, so the text does not run past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    // The one format: the markers' size. Their colour is painted like a tajweed range's.
    QFont markerFont = m_font;
    // Held at 1 or more, since QFont refuses a pixel size of zero or below.
    markerFont.setPixelSize(std::max(1, int(std::lround(m_font.pixelSize() * kMarkerScale))));
    QList<QTextLayout::FormatRange> formats;
    for (const ArabicTextRange &marker : m_content.markers) {
        QTextLayout::FormatRange range;
        range.start = int(marker.start);
        range.length = int(marker.length);
        range.format.setFont(markerFont, QTextCharFormat::FontPropertiesAll);
        formats.append(range);
    }
    m_layout->setFormats(formats);

    // Every line gets the strut's height and the same baseline within it, whatever face drew it.
    const QFontMetricsF metrics(m_font);
    const qreal strutHeight = strut();
    const qreal natural = metrics.ascent() + metrics.descent();
    // Splits the strut in the ratio of the font's ascent to its descent. With an ascent of 40, a
    // descent of 20 and a strut of 54, the baseline lies 36 below the line's top. A font that
    // reports no height gets it at four fifths of the strut.
    const qreal baseline = natural > 0 ? strutHeight * metrics.ascent() / natural : strutHeight * 0.8;
    m_layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(1, m_width));
        // A line is placed by its top, so its own ascent is taken off to bring its baseline to y +
        // baseline. With a baseline of 36, a line whose fallback face has an ascent of 45 starts 9
        // above y, and its letters still stand level with those of its neighbours.
        line.setPosition(QPointF(0, y + baseline - line.ascent()));
        y += strutHeight;
    }
    m_layout->endLayout();
    // The height is the number of lines times the strut, whatever heights Qt gives the lines
    // themselves.
    m_height = y;

    // The text cut into ranges that do not overlap, each with what colours it.
    m_segments.clear();
    QList<Segment> marked;
    for (const ArabicTextRange &range : m_content.colours)
        marked.append({int(range.start), int(range.length), Segment::Kind::Colour, range.colour});
    for (const ArabicTextRange &range : m_content.markers)
        marked.append({int(range.start), int(range.length), Segment::Kind::Marker, QColor()});
    // The walk below goes through the text once from its start, so colours and markers have to be
    // merged in order of position first.
    std::sort(marked.begin(), marked.end(),
              [](const Segment &a, const Segment &b) { return a.start < b.start; });
    int at = 0;
    const int size = int(m_content.text.size());
    for (const Segment &segment : marked) {
        // Cuts a range to what earlier ones left and to the text's end. In a text of 10, ranges 2
        // to 6 and 5 to 8 give base 0 to 2, the first range whole, the second as 6 to 8, and base
        // 8 to 10. The clamps need at <= size, which holds because end does not pass size.
        const int start = std::clamp(segment.start, at, size);
        const int end = std::clamp(segment.start + segment.length, start, size);
        if (start > at)
            m_segments.append({at, start - at, Segment::Kind::Base, QColor()});
        if (end > start)
            m_segments.append({start, end - start, segment.kind, segment.colour});
        at = std::max(at, end);
    }
    if (at < size)
        m_segments.append({at, size - at, Segment::Kind::Base, QColor()});
}

namespace {
// Glyph indexes mean something only within one face, so this decides which glyphs may be compared.
// The pixel size counts too, which keeps glyphs set at the markers' size apart from the verse's
// glyphs of the same family.
bool sameFace(const QRawFont &a, const QRawFont &b) {
    return a.familyName() == b.familyName() && a.styleName() == b.styleName() &&
           a.pixelSize() == b.pixelSize();
}

// Draws the glyphs of a run whose colour is `colour`, in one call per colour.
void drawInColour(QPainter *painter, const QPointF &origin, const QGlyphRun &run, const QList<int> &colourOf,
                  const QList<QColor> &colours) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    // The values in colourOf are indexes into colours. The caller has turned the unclaimed -1 into
    // 0 by now, so a glyph falls into exactly one pass and is drawn once.
    for (qsizetype c = 0; c < colours.size(); ++c) {
        QList<quint32> keptGlyphs;
        QList<QPointF> keptPositions;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (colourOf[i] == c) {
                keptGlyphs.append(glyphs[i]);
                keptPositions.append(positions[i]);
            }
        }
        if (keptGlyphs.isEmpty())
            continue;
        // The copy keeps the run's font and flags. Glyphs and positions are replaced together and
        // stay parallel, so a kept glyph is drawn where the shaping put it.
        QGlyphRun part = run;
        part.setGlyphIndexes(keptGlyphs);
        part.setPositions(keptPositions);
        painter->setPen(colours[c]);
        painter->drawGlyphRun(origin, part);
    }
}

// The glyphs of one face on a line, in the text's order: each run lists its glyphs in that order,
// and the runs of a right-to-left line follow it from the right.
struct FaceGlyphs {
    // Where a glyph sits among the line's runs, so that a claim on it can be written back to
    // colourOf[run][glyph].
    struct Slot {
        qsizetype run;
        qsizetype glyph;
        quint32 index;
    };
    QRawFont face;
    QList<Slot> slots;
    // The slot after the last one taken in order, where the next search begins.
    qsizetype next = 0;
};

// Orders the runs by the x of their first glyph, from right to left, and files their glyphs under
// their face. Runs that start at x 10, 200 and 90 are visited as 200, 90, 10.
QList<FaceGlyphs> glyphsByFace(const QList<QGlyphRun> &runs) {
    QList<qsizetype> order(runs.size());
    std::iota(order.begin(), order.end(), 0);
    auto right = [&](qsizetype r) {
        const QList<QPointF> positions = runs[r].positions();
        // A run without glyphs has no place of its own; it sorts as x 0 and adds no slots.
        return positions.isEmpty() ? 0.0 : positions.first().x();
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return right(a) > right(b); });
    QList<FaceGlyphs> faces;
    for (const qsizetype r : order) {
        const QRawFont face = runs[r].rawFont();
        auto it = std::find_if(faces.begin(), faces.end(),
                               [&](const FaceGlyphs &f) { return sameFace(f.face, face); });
        if (it == faces.end()) {
            faces.append({face, {}, 0});
            // Appending can move the list's storage, so the iterator is taken afresh.
            it = faces.end() - 1;
        }
        const QList<quint32> indexes = runs[r].glyphIndexes();
        for (qsizetype g = 0; g < indexes.size(); ++g)
            it->slots.append({r, g, indexes[g]});
    }
    return faces;
}
} // namespace

void ArabicTextLayout::paint(QPainter *painter, const QRectF &band, const QColor &base,
                             const QColor &marker) const {
    // Nothing has been laid out yet, so there is nothing to paint.
    if (!m_layout)
        return;
    // Shifts the text up by the band's top: in a band that starts at 480, a line at 500 is drawn
    // at 20.
    const QPointF origin(0, -band.top());
    const qreal strutHeight = strut();
    const int first = std::max(0, int(std::floor(band.top() / strutHeight)));
    const int last = std::min(m_layout->lineCount() - 1, int(std::ceil(band.bottom() / strutHeight)));
    for (int index = first; index <= last; ++index) {
        const QTextLine line = m_layout->lineAt(index);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        // The line's own glyphs, each painted once where the shaping put it; a range only picks
        // which of them take its colour (colour 0 is the base). A range's own glyph runs name
        // its glyphs, in the text's order, but Qt places those of a part of a right-to-left line
        // off their drawn place: so every range, in turn, takes its glyphs from the line in that
        // order.
        const QList<QGlyphRun> runs = line.glyphRuns();
        QList<QList<int>> colourOf;
        // A glyph starts at -1, which means that no segment has claimed it.
        for (const QGlyphRun &run : runs)
            colourOf.append(QList<int>(run.glyphIndexes().size(), -1));
        QList<FaceGlyphs> faces = glyphsByFace(runs);
        QList<QColor> colours{base};
        for (const Segment &segment : m_segments) {
            // Cuts the segment to this line, so a range that wraps is coloured in parts. A segment
            // from 40 to 60 on a line from 30 to 50 counts here as 40 to 50.
            const int start = std::max(segment.start, lineStart);
            const int end = std::min(segment.start + segment.length, lineEnd);
            if (end <= start)
                continue;
            int colour = 0;
            // Base segments get colour 0 but still go through the claiming below. Without that, a
            // coloured letter would take the first equal glyph on the line, even one that belongs
            // to plain text before it.
            if (segment.kind != Segment::Kind::Base) {
                colours.append(segment.kind == Segment::Kind::Marker ? marker : segment.colour);
                colour = int(colours.size() - 1);
            }
            for (const QGlyphRun &part : line.glyphRuns(start, end - start)) {
                const QRawFont face = part.rawFont();
                auto it = std::find_if(faces.begin(), faces.end(),
                                       [&](const FaceGlyphs &f) { return sameFace(f.face, face); });
                // The part was drawn with a face that the line's own runs do not show, so there is
                // no glyph to claim.
                if (it == faces.end())
                    continue;
                for (const quint32 glyph : part.glyphIndexes()) {
                    auto unclaimed = [&](qsizetype slot) {
                        const FaceGlyphs::Slot &at = it->slots[slot];
                        return at.index == glyph && colourOf[at.run][at.glyph] < 0;
                    };
                    // The next such glyph after the last one taken; one out of that order (digits
                    // run left to right) is looked for from the line's start.
                    qsizetype slot = it->next;
                    // With slots holding glyphs 5, 7, 5 and the first one taken, next is 1; a
                    // search for 5 passes slot 1 and takes slot 2.
                    while (slot < it->slots.size() && !unclaimed(slot))
                        ++slot;
                    if (slot == it->slots.size()) {
                        slot = 0;
                        while (slot < it->slots.size() && !unclaimed(slot))
                            ++slot;
                        // No free glyph of this index is left on the line, so this one is passed
                        // over.
                        if (slot == it->slots.size())
                            continue;
                    } else {
                        // Moves on only after a find in order. A find from the line's start leaves
                        // it alone, so the letters that follow go on from where the text had got
                        // to.
                        it->next = slot + 1;
                    }
                    colourOf[it->slots[slot].run][it->slots[slot].glyph] = colour;
                }
            }
        }
        for (qsizetype r = 0; r < runs.size(); ++r) {
            // Glyphs that no segment claimed fall back to the base colour, so they are still
            // drawn.
            std::replace(colourOf[r].begin(), colourOf[r].end(), -1, 0);
            drawInColour(painter, origin, runs[r], colourOf[r], colours);
        }
    }
}

// ---- Item ----

// The painted part of a QuranArabicText: only as high as the band in view.
class QuranArabicTextBand : public QQuickPaintedItem {
public:
    // The owner is also the parent and deletes the band with itself, so m_owner is used without a
    // check.
    explicit QuranArabicTextBand(QuranArabicText *owner) : QQuickPaintedItem(owner), m_owner(owner) {
        setAntialiasing(true);
    }
    void paint(QPainter *painter) override {
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The band's position is in the owner's coordinates, and the layout starts at the owner's
        // top left, so the band's geometry is also the stretch of text to paint.
        m_owner->paintBand(painter, QRectF(x(), y(), width(), height()));
    }

private:
    QuranArabicText *m_owner;
};

namespace {
// How far beyond the visible part the band reaches, so that a scroll repaints rarely.
constexpr qreal kBandMargin = 480;
} // namespace

QuranArabicText::QuranArabicText(QQuickItem *parent)
    : QQuickItem(parent), m_band(new QuranArabicTextBand(this)) {
    // When the item moves within its parent, another part of it comes into view without a signal
    // from the viewport.
    connect(this, &QQuickItem::yChanged, this, &QuranArabicText::placeBand);
}

QuranArabicText::~QuranArabicText() = default;

void QuranArabicText::setContent(const ArabicText &content) {
    if (content == m_content)
        return;
    m_content = content;
    // Done before the signal, so that once the item is complete and has a width, a handler already
    // reads the new line count and implicit height.
    relayout();
    Q_EMIT contentChanged();
}

void QuranArabicText::setFamilies(const QStringList &families) {
    if (families == m_families)
        return;
    m_families = families;
    relayout();
    Q_EMIT fontChanged();
}

void QuranArabicText::setPixelSize(qreal size) {
    if (size == m_pixelSize)
        return;
    m_pixelSize = size;
    relayout();
    Q_EMIT fontChanged();
}

void QuranArabicText::setLineHeight(qreal factor) {
    if (factor == m_lineHeight)
        return;
    m_lineHeight = factor;
    relayout();
    Q_EMIT fontChanged();
}

void QuranArabicText::setJustify(bool justify) {
    if (justify == m_justify)
        return;
    m_justify = justify;
    relayout();
    Q_EMIT fontChanged();
}

void QuranArabicText::setColor(const QColor &color) {
    if (color == m_color)
        return;
    m_color = color;
    // The layout does not hold this colour; it is passed in at paint time, so a repaint of the
    // band is enough.
    m_band->update();
    Q_EMIT colorsChanged();
}

void QuranArabicText::setMarkerColor(const QColor &color) {
    if (color == m_markerColor)
        return;
    m_markerColor = color;
    m_band->update();
    Q_EMIT colorsChanged();
}

void QuranArabicText::setViewport(QQuickItem *viewport) {
    if (viewport == m_viewport)
        return;
    // Without this the former viewport would go on moving the band. The pointer is a QPointer and
    // reads as null once that item is destroyed.
    if (m_viewport)
        disconnect(m_viewport, nullptr, this, nullptr);
    m_viewport = viewport;
    if (viewport) {
        // Qt's Flickable has no public C++ class, so its scroll signal is looked up and connected
        // by name, which needs placeBand to stay a slot. An item without that signal is followed
        // by its height alone.
        if (viewport->metaObject()->indexOfSignal("contentYChanged()") >= 0)
            connect(viewport, SIGNAL(contentYChanged()), this, SLOT(placeBand()));
        connect(viewport, &QQuickItem::heightChanged, this, &QuranArabicText::placeBand);
    }
    placeBand();
    Q_EMIT viewportChanged();
}

// With no families set, the application's default font stays. The size is rounded to whole pixels,
// 30.6 to 31, and is at least 1.
QFont QuranArabicText::baseFont() const {
    QFont font;
    if (!m_families.isEmpty())
        font.setFamilies(m_families);
    font.setPixelSize(std::max(1, int(std::lround(m_pixelSize))));
    return font;
}

void QuranArabicText::relayout() {
    // Shaping a long surah is the cost: while the item is made, its values come one by one, and
    // only the last set is laid out, when it completes.
    if (!isComponentComplete())
        return;
    m_layout.setContent(m_content);
    m_layout.setFont(baseFont());
    m_layout.setLineHeight(m_lineHeight);
    m_layout.setJustify(m_justify);
    // There is nothing to wrap to yet. geometryChange calls again when a width arrives.
    if (width() <= 0) {
        setImplicitHeight(0);
        return;
    }
    m_layout.layoutAt(width());
    // An item without an explicit height takes this as its height, which can already place the
    // band through geometryChange.
    setImplicitHeight(m_layout.height());
    Q_EMIT laidOut();
    placeBand();
    // The band may keep its geometry while the text in it changes, and placeBand then asks for no
    // repaint.
    m_band->update();
}

void QuranArabicText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A new width breaks the lines anew, while a new height only moves the band. As relayout sets
    // the implicit height and not the width, it does not set itself off again from here.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
    else if (newGeometry.height() != oldGeometry.height())
        placeBand();
}

void QuranArabicText::componentComplete() {
    // The base call comes first, since it makes isComponentComplete true; until then relayout
    // returns at once.
    QQuickItem::componentComplete();
    relayout();
}

// Without a viewport the band covers the whole item. With one, it covers the visible part and a
// margin on both sides, and stays put while the view remains inside it.
void QuranArabicText::placeBand() {
    const qreal full = std::max(height(), m_layout.height());
    QRectF wanted(0, 0, width(), full);
    if (m_viewport) {
        // The visible part in the item's own coordinates. It can start above 0 or end below the
        // text, hence the limits in the test and the clamps that follow.
        const QRectF seen =
            m_viewport->mapRectToItem(this, QRectF(0, 0, m_viewport->width(), m_viewport->height()));
        const QRectF current(m_band->x(), m_band->y(), m_band->width(), m_band->height());
        // Still inside the painted band: nothing to do.
        if (current.width() == width() && current.top() <= std::max<qreal>(0, seen.top()) &&
            current.bottom() >= std::min(full, seen.bottom()) && current.height() > 0)
            return;
        // In a text of 20000, a view from 5000 to 5800 gives a band from 4520 to 6280. Scrolling
        // to 5400 changes nothing, as the view ends at 6200; at 5500 it ends at 6300, and the band
        // moves to 5020 to 6780. A text far out of view gets a band of no height.
        const qreal top = std::clamp<qreal>(seen.top() - kBandMargin, 0, full);
        const qreal bottom = std::clamp<qreal>(seen.bottom() + kBandMargin, top, full);
        wanted = QRectF(0, top, width(), bottom - top);
    }
    if (wanted == QRectF(m_band->x(), m_band->y(), m_band->width(), m_band->height()))
        return;
    m_band->setPosition(wanted.topLeft());
    m_band->setSize(wanted.size());
    m_band->update();
    Q_EMIT paintedBandChanged();
}

QRectF QuranArabicText::paintedBand() const {
    return QRectF(m_band->x(), m_band->y(), m_band->width(), m_band->height());
}

// Lets the band item reach the layout and the two current colours, which are private to this
// class.
void QuranArabicText::paintBand(QPainter *painter, const QRectF &band) const {
    m_layout.paint(painter, band, m_color, m_markerColor);
}

} // namespace vorlan
