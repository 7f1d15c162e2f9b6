#include "app/widgets/icon_glyph.h"
#include "qml_harness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <cmath>

namespace vorlan {
namespace {

using test::QmlHarness;

// Pixels that differ from the window's background.
int drawnPixels(const QImage &image, QColor background) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                ++count;
    return count;
}

// Pixels of `image` that are exactly `colour`.
int pixelsOf(const QImage &image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

// Every name of the icon table draws something, the busy ring included.
TEST(IconTest, EveryNameDrawsSomething) {
    for (const char *name : {"play", "pause", "downloadOffline", "checkCircle", "spinner", "gear", "twilight",
                             "mosque", "sunFilled", "swap", "arrowUpRight", "clock"}) {
        SCOPED_TRACE(name);
        QmlHarness harness({64, 64});
        const QByteArray qml =
            QByteArray("import QtQuick\nimport Vorlan\nRectangle {\n color: \"black\"\n"
                       " VIcon { objectName: \"icon\"; x: 8; y: 8; size: 48; color: \"white\";"
                       " name: \"") +
            name + "\" }\n}\n";
        ASSERT_NE(harness.loadInline(qml), nullptr) << harness.errors().toStdString();
        ASSERT_TRUE(harness.showAndWaitForFrame());
        const QImage image = harness.grab().convertToFormat(QImage::Format_ARGB32);
        EXPECT_GT(drawnPixels(image, Qt::black), 40);
        EXPECT_TRUE(harness.errors().isEmpty()) << harness.errors().toStdString();
    }
}

// Each glyph of the table reads and draws inside its square; a name not in it draws nothing.
TEST(IconTest, TheWholeTableDraws) {
    const QStringList names = IconGlyph::names();
    ASSERT_GT(names.size(), 60);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QImage picture = IconGlyph::draw(name, 48, Qt::white, 1.8);
        ASSERT_EQ(picture.size(), QSize(48, 48));
        int inked = 0, edge = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                if (qAlpha(picture.pixel(x, y)) > 0) {
                    ++inked;
                    edge += x == 0 || y == 0 || x == 47 || y == 47;
                }
        EXPECT_GT(inked, 60);
        EXPECT_EQ(edge, 0) << "a glyph reaches the edge of its square, so it would be cut off";
    }
    EXPECT_TRUE(IconGlyph::draw(QStringLiteral("noSuchIcon"), 48, Qt::white, 1.8).isNull());
}

TEST(IconTest, SvgPathDataReads) {
    struct Case {
        const char *data;
        bool ok;
        QRectF bounds;
    };
    const Case cases[] = {
        {"", true, {}},
        {"M0 0 L10 0 L10 10 Z", true, {0, 0, 10, 10}},
        // Numbers after a move draw lines; commas part numbers as spaces do.
        {"M0,0 10,0 10,10", true, {0, 0, 10, 10}},
        {"M2 3 H8 V9", true, {2, 3, 6, 6}},
        {"M0 0 C0 10 10 10 10 0", true, {0, 0, 10, 7.5}},
        // Two half circles make a whole one.
        {"M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z", true, {3, 3, 18, 18}},
        // Three quarters of a circle round the origin, which the large-arc flag picks.
        {"M0 10 A10 10 0 1 1 10 0", true, {-10, -10, 20, 20}},
        // Radii too short to reach are scaled up; the sweep flag turns the way y grows to x.
        {"M0 0 A1 1 0 0 1 10 0", true, {0, -5, 10, 5}},
        {"M0 0 A1 1 0 0 0 10 0", true, {0, 0, 10, 5}},
        // An ellipse turned a quarter: its long axis runs down the page.
        {"M0 0 A10 5 90 0 1 0 20", true, {0, 0, 5, 20}},
        {"M0", false, {}},
        {"M0 0 X1 1", false, {}},
        {"1 2", false, {}},
        {"M0 0 A1 1 0 2 0 1 1", false, {}},
        {"M0 0 Z 1 1", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        bool ok = !c.ok;
        const QPainterPath path = pathFromSvg(QString::fromLatin1(c.data), &ok);
        EXPECT_EQ(ok, c.ok);
        const QRectF bounds = path.boundingRect();
        for (const auto &[got, want] : {std::pair{bounds.left(), c.bounds.left()},
                                        {bounds.top(), c.bounds.top()},
                                        {bounds.width(), c.bounds.width()},
                                        {bounds.height(), c.bounds.height()}})
            EXPECT_NEAR(got, want, 0.02);
    }
}

// A colour or a name that changes, as a hovered or selected tab's does, draws the icon again.
TEST(IconTest, ChangesDrawAgain) {
    QmlHarness harness({64, 64});
    QQuickItem *root = harness.loadInline("import QtQuick\nimport Vorlan\nRectangle {\n color: \"black\"\n"
                                          " VIcon { objectName: \"icon\"; x: 8; y: 8; size: 48;"
                                          " color: \"#ff0000\"; name: \"pause\" }\n}\n");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    ASSERT_TRUE(harness.showAndWaitForFrame());
    auto *icon = root->findChild<QQuickItem *>(QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    const QImage red = harness.grab().convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(pixelsOf(red, QColor(0xff, 0, 0)), 200);

    icon->setProperty("color", QColor(0, 0xff, 0));
    const QImage green = harness.grab().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(pixelsOf(green, QColor(0xff, 0, 0)), 0);
    EXPECT_GT(pixelsOf(green, QColor(0, 0xff, 0)), 200);

    // The cross's two strokes ink less than the pause bars.
    icon->setProperty("name", QStringLiteral("close"));
    const QImage cross = harness.grab().convertToFormat(QImage::Format_ARGB32);
    EXPECT_LT(drawnPixels(cross, Qt::black), drawnPixels(green, Qt::black));
    EXPECT_TRUE(harness.errors().isEmpty()) << harness.errors().toStdString();
}

} // namespace
} // namespace vorlan
