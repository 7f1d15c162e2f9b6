#include "qml_harness.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vorlan
