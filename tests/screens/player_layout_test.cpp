/*
 * Checks where the now-playing bar, the player screen and a plain time text end up in a 900 by 900
 * window, once per reading direction. The test parameter is true for right to left and is written
 * into the QML as LayoutMirroring on the root item, from which the children inherit it. The bar
 * and screen tests start playback, load the element, wait for a frame and then compare positions
 * in scene coordinates. That wait is itself part of the test, since a layout that never settles
 * would not get past it.
 */
#include "player_rig.h"
#include "qml_harness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

// The bar and the screen lay out in both reading directions: Arabic mirrors the whole app, and
// a width that waits on a mirrored positioner would never settle (the window would hang).
class PlayerLayoutTest : public ::testing::TestWithParam<bool> {
protected:
    // Wraps the element in an item that carries the mirroring. The bar gets its own implicit
    // height, while anything else fills the parent. The player is null while the QML loads and is
    // set afterwards, reaching the subject through its binding. Returns null if loading fails,
    // which callers must assert on.
    QQuickItem *load(const char *element) {
        const QByteArray qml =
            QStringLiteral("import QtQuick\nimport Vorlan\n"
                           "Item {\n"
                           "    property var testPlayer: null\n"
                           "    LayoutMirroring.enabled: %1\n"
                           "    LayoutMirroring.childrenInherit: true\n"
                           "    %2 { objectName: \"subject\"; width: parent.width; height: %3;"
                           " player: parent.testPlayer }\n"
                           "}\n")
                .arg(GetParam() ? "true" : "false", element,
                     QString::fromLatin1(element) == "NowPlayingBar" ? "implicitHeight" : "parent.height")
                .toUtf8();
        QQuickItem *root = harness.loadInline(qml);
        if (root)
            root->setProperty("testPlayer", QVariant::fromValue(rig.player()));
        return root;
    }
    void expectInside(const QString &name) {
        QQuickItem *item = harness.find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        // Mapped through the scene, so the offsets of mirrored parents are already included when
        // the box is compared with the window.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(QRectF(0, 0, 900, 900).contains(box)) << name.toStdString();
        EXPECT_GT(box.width(), 0) << name.toStdString();
    }

    // Declared before the harness and so destroyed after it: the QML goes away while the player it
    // is bound to still exists.
    test::PlayerRig rig;
    test::QmlHarness harness{{900, 900}};
};

TEST_P(PlayerLayoutTest, TheBarSettles) {
    rig.playFromVerse(test::PlayerRig::surah(1, 7, "Al-Fatihah"), 2);
    ASSERT_NE(load("NowPlayingBar"), nullptr) << harness.errors().toStdString();
    ASSERT_TRUE(harness.showAndWaitForFrame());
    for (const char *name : {"nowPlayingTitle", "barPrevious", "barPlayPause", "barNext", "barClose"})
        expectInside(name);
    const QQuickItem *title = harness.find("nowPlayingTitle");
    const QQuickItem *close = harness.find("barClose");
    // Left to right, the close button lies right of the title and this is true. Mirrored, it lies
    // on the left, hence the negated parameter below.
    const bool closeOnTheRight = close->mapToScene({0, 0}).x() > title->mapToScene({0, 0}).x();
    EXPECT_EQ(closeOnTheRight, !GetParam());
}

TEST_P(PlayerLayoutTest, TheScreenSettles) {
    rig.playFromVerse(test::PlayerRig::surah(1, 7, "Al-Fatihah"), 2);
    ASSERT_NE(load("PlayerScreen"), nullptr) << harness.errors().toStdString();
    ASSERT_TRUE(harness.showAndWaitForFrame());
    for (const char *name : {"collapsePlayer", "playerOptions", "heroPanel", "positionSlider"})
        expectInside(name);
    // Elapsed time stands where reading starts, the total where it ends; both read left to right.
    QQuickItem *elapsed = harness.find("elapsedTime");
    QQuickItem *total = harness.find("totalTime");
    ASSERT_NE(elapsed, nullptr);
    ASSERT_NE(total, nullptr);
    // The opposite sense to the bar test: elapsed time has the larger x exactly when the layout is
    // mirrored.
    EXPECT_EQ(elapsed->mapToScene({0, 0}).x() > total->mapToScene({0, 0}).x(), GetParam());
    for (QQuickItem *time : {elapsed, total})
        EXPECT_EQ(test::textsLeftToRight(time), time->property("text").toString());
}

TEST_P(PlayerLayoutTest, TimesKeepTheirDigitOrder) {
    const QByteArray qml =
        QStringLiteral("import QtQuick\nimport Vorlan\n"
                       "Item {\n"
                       "    LayoutMirroring.enabled: %1\n"
                       "    LayoutMirroring.childrenInherit: true\n"
                       "    TabularText { objectName: \"time\"; anchors.right: parent.right }\n"
                       "}\n")
            .arg(GetParam() ? "true" : "false")
            .toUtf8();
    ASSERT_NE(harness.loadInline(qml), nullptr) << harness.errors().toStdString();
    ASSERT_TRUE(harness.showAndWaitForFrame());
    QQuickItem *time = harness.find("time");
    for (const char *text : {"0:20", "12:05", "1:02:33", "--:--"}) {
        time->setProperty("text", QString::fromLatin1(text));
        // The new text changes the item's width, so the anchor needs a moment to place it again
        // before it is measured.
        test::spinFor(std::chrono::milliseconds(50));
        EXPECT_EQ(test::textsLeftToRight(time).toStdString(), text);
        // The anchor still follows the reading direction: mirrored, it holds the left edge.
        const qreal edge =
            GetParam() ? time->mapToScene({0, 0}).x() : time->mapToScene({time->width(), 0}).x();
        // Left to right, the right edge should be at 900, the window's width; mirrored, the left
        // edge should be at 0. Half a pixel is allowed for rounding.
        EXPECT_NEAR(edge, GetParam() ? 0 : 900, 0.5) << text;
    }
}

// Bool() supplies false and true, so each test runs twice, with the direction at the end of its
// name, as in TheBarSettles/RightToLeft.
INSTANTIATE_TEST_SUITE_P(Directions, PlayerLayoutTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "RightToLeft" : "LeftToRight"; });

} // namespace
} // namespace vorlan
