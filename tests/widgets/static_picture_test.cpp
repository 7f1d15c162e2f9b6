#include "app/widgets/static_picture.h"

#include <QPainter>
#include <QRadialGradient>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vorlan {
namespace {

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
            int worst = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const QRgb a = glow.pixel(x, y), b = expected.pixel(x, y);
                    worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                      std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                }
            // The painter's edge is antialiased, the glow's is not: they differ by a few levels there.
            EXPECT_LE(worst, 6);
        }
    }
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
