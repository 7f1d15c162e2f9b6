/*
 * Exercises the harness from loading to drawing: a good scene must load, show a frame and give up
 * its items, and a broken one must yield null with errors to read.
 */
#include "qml_harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorlan::test {
namespace {

TEST(QmlHarness, LoadsAppComponentsOffscreenAndFindsItems) {
    QmlHarness harness({900, 700});
    ASSERT_NE(
        harness.loadInline("import QtQuick\nimport Vorlan\nRectangle { color: AppPalette.kBg\n"
                           "  Repeater { model: 3; Text { objectName: 'row' + index; text: 'VORLAN' } } }"),
        nullptr)
        << harness.errors().toStdString();
    ASSERT_TRUE(harness.showAndWaitForFrame());
    // The repeater counts from 0, so its three rows end at "row2" and "row3" does not exist.
    QQuickItem *title = harness.find("row2");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), "VORLAN");
    EXPECT_EQ(harness.require("row2"), title);
    // A missing item ends the test as a failure, not the program as a crash.
    EXPECT_THROW(harness.require("row3"), std::runtime_error);
    const QImage image = harness.grab();
    // The grab is in device pixels: at a ratio of 2 it measures 1800 by 1400.
    EXPECT_EQ(image.size(), QSize(900, 700) * image.devicePixelRatio());
}

TEST(QmlHarness, ReportsErrorsOfBrokenQml) {
    QmlHarness harness;
    // The unknown property is what stops the load; an unresolved name in a binding would only warn
    // at run time.
    EXPECT_EQ(harness.loadInline("import QtQuick\nItem { width: missingThing.width; notAProperty: 1 }"),
              nullptr);
    EXPECT_FALSE(harness.errors().isEmpty());
}

} // namespace
} // namespace vorlan::test
