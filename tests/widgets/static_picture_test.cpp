#include "app/widgets/static_picture.h"
#include "qml_harness.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QRadialGradient>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorlan {
namespace {

// The largest difference of any channel between two pictures of one size.
int worstDifference(const QImage &a, const QImage &b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The mean difference of the channels between two pictures of one size.
double meanDifference(const QImage &a, const QImage &b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qAlpha(p) - qAlpha(q)) + std::abs(qRed(p) - qRed(q)) +
                   std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

// The glow stands in for a two-stop radial gradient drawn by the painter: it must look the same.
TEST(RadialGlowTest, MatchesTheRadialGradientItReplaces) {
    for (const QColor color :
         {QColor(0xD4, 0xA8, 0x53, 0x59), QColor(0x4B, 0x3C, 0x8C, 0x33), QColor(Qt::white)}) {
        SCOPED_TRACE(color.name(QColor::HexArgb).toStdString());
        for (const int side : {168, 336, 7}) {
            SCOPED_TRACE(side);
            QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                QRadialGradient gradient(side / 2.0, side / 2.0, side / 2.0);
                gradient.setColorAt(0, color);
                gradient.setColorAt(1, Qt::transparent);
                painter.setPen(Qt::NoPen);
                painter.setBrush(gradient);
                painter.drawEllipse(QRectF(0, 0, side, side));
            }
            const QImage glow = RadialGlow::draw(color, side);
            ASSERT_EQ(glow.size(), expected.size());
            // The painter's edge is antialiased, the glow's is not: they differ by a few levels there.
            EXPECT_LE(worstDifference(glow, expected), 6);
        }
    }
}

// The shape stands in for a rounded Rectangle, which the painter draws antialiased on a software
// renderer: filled inside its border, the border between the inner and the outer outline.
TEST(RoundShapeTest, MatchesTheAntialiasedRoundedRectangleItReplaces) {
    struct Case {
        const char *name;
        QSizeF size;
        QColor fill;
        QColor border;
        qreal borderWidth;
    };
    const Case cases[] = {
        {"a filled disc with a border",
         {116, 116},
         QColor(0x1E, 0x23, 0x3A),
         QColor(0xD4, 0xA8, 0x53, 0x66),
         1.2},
        {"a ring, nothing inside", {148, 148}, Qt::transparent, QColor(0xD4, 0xA8, 0x53, 0x8C), 1.1},
        {"a thick halo", {196.5, 196.5}, Qt::transparent, QColor(0xD4, 0xA8, 0x53, 0x1F), 14.25},
        {"a small bead", {6, 6}, QColor(0xF2, 0xC9, 0x6B), Qt::transparent, 0},
        {"a long bar", {106.6, 4}, QColor(0xD4, 0xA8, 0x53), Qt::transparent, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize pixels(int(std::ceil(c.size.width())) + 2, int(std::ceil(c.size.height())) + 2);
        const QImage shape = RoundShape::draw(pixels, c.size, c.fill, c.border, c.borderWidth);
        ASSERT_EQ(shape.size(), pixels);

        QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF outline((pixels.width() - c.size.width()) / 2,
                                 (pixels.height() - c.size.height()) / 2, c.size.width(), c.size.height());
            const qreal radius = std::min(c.size.width(), c.size.height()) / 2;
            QPainterPath outer, inner;
            outer.addRoundedRect(outline, radius, radius);
            const qreal bw = c.borderWidth;
            inner.addRoundedRect(outline.adjusted(bw, bw, -bw, -bw), radius - bw, radius - bw);
            painter.fillPath(bw > 0 ? outer.subtracted(inner) : outer, c.border);
            painter.fillPath(bw > 0 ? inner : outer, c.fill);
        }
        // Both edges are antialiased, by coverage here and by the painter's own sampling there:
        // they differ by some levels at an edge pixel, not across the picture.
        EXPECT_LE(worstDifference(shape, expected), 48);
        EXPECT_LE(meanDifference(shape, expected), 3.0);
        // The picture is the shape: in its middle the fill, outside its corners nothing.
        EXPECT_EQ(shape.pixel(pixels.width() / 2, pixels.height() / 2), qPremultiply(c.fill.rgba()));
        EXPECT_EQ(qAlpha(shape.pixel(0, 0)), 0);
    }
}

// Where `image` is more than half opaque and darker than mid-grey inside `area`; null when nowhere.
QRect inkIn(const QImage &image, const QRect &area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QRgb pixel = image.pixel(x, y); qAlpha(pixel) >= 128 && qGray(pixel) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The picture stands in for a Text of the same font: it takes the Text's room and draws the same
// line in it, right to left where the script is, at the window's pixel density.
TEST(TextPictureTest, TakesATextsRoomAndDrawsItsLineThere) {
    struct Case {
        const char *name;
        QString text;
        const char *font;
    };
    const Case cases[] = {
        {"the intro's title", QStringLiteral("VORLAN"),
         "family: Theme.faceFamily(TextStyle.Latin), pixelSize: 30, weight: Font.ExtraBold, "
         "letterSpacing: 1.1"},
        {"the tagline", QStringLiteral("Listen. Reflect. Repeat."),
         "family: Theme.faceFamily(TextStyle.Latin), pixelSize: 14, weight: Font.Medium"},
        {"Arabic", QStringLiteral("\u0628\u0633\u0645 \u0627\u0644\u0644\u0647"),
         "family: Theme.amiriFontFamily, pixelSize: 28"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::QmlHarness harness({400, 160});
        const QString qml =
            QStringLiteral(
                "import QtQuick\nimport Vorlan\nRectangle {\n color: \"white\"\n"
                " property font line: Qt.font({%1})\n"
                " Text { objectName: \"text\"; x: 10; y: 10; text: \"%2\"; font: parent.line; color: "
                "\"black\" }\n"
                " TextPicture { objectName: \"picture\"; x: 10; y: 90; text: \"%2\"; font: parent.line;"
                " color: \"black\" }\n}\n")
                .arg(QLatin1String(c.font), c.text);
        ASSERT_NE(harness.loadInline(qml.toUtf8()), nullptr) << harness.errors().toStdString();
        QQuickItem *text = harness.require(QStringLiteral("text"));
        QQuickItem *picture = harness.require(QStringLiteral("picture"));
        EXPECT_NEAR(picture->implicitWidth(), text->implicitWidth(), 0.5);
        EXPECT_NEAR(picture->implicitHeight(), text->implicitHeight(), 0.5);
        ASSERT_TRUE(harness.showAndWaitForFrame());
        const QImage image = harness.grab().convertToFormat(QImage::Format_RGB32);
        const QRect textInk = inkIn(image, QRect(0, 0, 400, 80));
        const QRect pictureInk = inkIn(image, QRect(0, 80, 400, 80)).translated(0, -80);
        ASSERT_FALSE(pictureInk.isNull()) << "the picture drew nothing";
        // Two rasterisers draw the glyphs: their edges differ by a pixel or so, not their place.
        for (const auto &[drawn, expected] :
             {std::pair{pictureInk.left(), textInk.left()}, std::pair{pictureInk.right(), textInk.right()},
              std::pair{pictureInk.top(), textInk.top()}, std::pair{pictureInk.bottom(), textInk.bottom()}})
            EXPECT_NEAR(drawn, expected, 2);
        EXPECT_TRUE(harness.errors().isEmpty()) << harness.errors().toStdString();
    }

    // On a dense screen the line is drawn at twice the pixels, not stretched from a small one.
    QFont font;
    font.setPixelSize(20);
    const QString line = QStringLiteral("VORLAN");
    const QImage normal = TextPicture::draw(line, font, Qt::black, QSize(120, 30), 1);
    const QImage dense = TextPicture::draw(line, font, Qt::black, QSize(240, 60), 2);
    const QRect normalInk = inkIn(normal, normal.rect());
    const QRect denseInk = inkIn(dense, dense.rect());
    EXPECT_NEAR(denseInk.width(), 2 * normalInk.width(), 3);
    EXPECT_NEAR(denseInk.height(), 2 * normalInk.height(), 3);
}

QByteArray raw(quint32 width, quint32 height, qsizetype pixels) {
    QByteArray bytes(8 + pixels * 4, '\x7f');
    qToLittleEndian<quint32>(width, bytes.data());
    qToLittleEndian<quint32>(height, bytes.data() + 4);
    return bytes;
}

TEST(BuiltPictureTest, DecodesOnlyAWholePicture) {
    struct Case {
        const char *name;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        {"two by one", raw(2, 1, 2), QSize(2, 1)},
        {"empty", QByteArray(), QSize()},
        {"a header cut short", raw(2, 1, 2).left(6), QSize()},
        {"pixels missing", raw(2, 2, 3), QSize()},
        {"pixels to spare", raw(2, 2, 5), QSize()},
        {"no width", raw(0, 2, 0), QSize()},
        {"too wide", raw(100000, 1, 100000), QSize()},
        {"a size whose product wraps", raw(0x40000000, 4, 0), QSize()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = BuiltPicture::decode(c.bytes);
        EXPECT_EQ(image.size(), c.size.isValid() ? c.size : QSize(0, 0));
    }
    QByteArray two = raw(2, 1, 2);
    qToLittleEndian<quint32>(0x80402010u, two.data() + 8);
    qToLittleEndian<quint32>(0xff000000u, two.data() + 12);
    const QImage image = BuiltPicture::decode(two);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(reinterpret_cast<const QRgb *>(image.constScanLine(0))[0], 0x80402010u);
    EXPECT_EQ(reinterpret_cast<const QRgb *>(image.constScanLine(0))[1], 0xff000000u);
}

} // namespace
} // namespace vorlan
