#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

// A kit button with padding and a content item, the clicks it gave, and a place beside it.
constexpr char kScene[] = R"(
import QtQuick
import Vorlan
Item {
    width: 400; height: 200
    property int clicks: 0
    VButton {
        id: button
        objectName: "button"
        x: 20; y: 20; width: 200; height: 60
        label: "Play"
        padding: 6
        leftPadding: 10
        onClicked: clicks++
        background: Rectangle { color: Theme.current.palette.bg3 }
        contentItem: Item { objectName: "content"; implicitWidth: 80; implicitHeight: 30 }
    }
    VButton { objectName: "other"; x: 20; y: 120; width: 100; height: 40; label: "Other" }
}
)";

class ButtonBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(harness.loadInline(kScene), nullptr) << harness.errors().toStdString();
        ASSERT_TRUE(harness.showAndWaitForFrame());
        button = harness.require("button");
    }
    int clicks() const { return harness.root()->property("clicks").toInt(); }
    bool pressed() const { return button->property("pressed").toBool(); }
    QWindow *window() { return &harness.view(); }

    test::QmlHarness harness{{400, 200}};
    QQuickItem *button = nullptr;
};

// A press clicks only when it ends over the button; leaving lets go of the press, coming back
// takes it up again, and a list or window that takes the pointer away cancels it.
TEST_F(ButtonBaseTest, APressClicksWhereItEnds) {
    const QPoint inside(100, 50), outside(300, 50);
    const struct {
        const char *name;
        std::vector<QPoint> moves;
        QPoint release;
        int clicks;
    } cases[] = {
        {"released over it", {}, inside, 1},
        {"moved off and released", {outside}, outside, 0},
        {"moved off and back", {outside, inside}, inside, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = clicks();
        QTest::mousePress(window(), Qt::LeftButton, {}, inside);
        EXPECT_TRUE(pressed());
        for (const QPoint &to : c.moves) {
            QTest::mouseMove(window(), to);
            EXPECT_EQ(pressed(), button->contains(button->mapFromScene(to)));
        }
        QTest::mouseRelease(window(), Qt::LeftButton, {}, c.release);
        EXPECT_FALSE(pressed());
        EXPECT_EQ(clicks() - before, c.clicks);
    }

    QTest::mousePress(window(), Qt::LeftButton, {}, inside);
    button->ungrabMouse();
    EXPECT_FALSE(pressed());
    QTest::mouseRelease(window(), Qt::LeftButton, {}, inside);
    QTest::mouseClick(window(), Qt::RightButton, {}, inside);
    EXPECT_EQ(clicks(), 2);
}

// Space clicks as it is let go, Enter at once; a button disabled mid-press lets go unclicked.
TEST_F(ButtonBaseTest, KeysClickAndADisabledButtonLetsGo) {
    button->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyPress(window(), Qt::Key_Space);
    EXPECT_TRUE(pressed());
    EXPECT_EQ(clicks(), 0);
    QTest::keyRelease(window(), Qt::Key_Space);
    EXPECT_FALSE(pressed());
    EXPECT_EQ(clicks(), 1);
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(clicks(), 2);

    QTest::keyPress(window(), Qt::Key_Space);
    button->setEnabled(false);
    EXPECT_FALSE(pressed());
    QTest::keyRelease(window(), Qt::Key_Space);
    EXPECT_EQ(clicks(), 2);
}

// The ring shows for focus that came from the keyboard, never for focus a click gave.
TEST_F(ButtonBaseTest, TheRingFollowsKeyboardFocusOnly) {
    QQuickItem *other = harness.require("other");
    const struct {
        Qt::FocusReason reason;
        bool ring;
    } cases[] = {{Qt::TabFocusReason, true},
                 {Qt::BacktabFocusReason, true},
                 {Qt::MouseFocusReason, false},
                 {Qt::OtherFocusReason, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        other->forceActiveFocus(Qt::TabFocusReason);
        button->forceActiveFocus(c.reason);
        EXPECT_EQ(button->property("visualFocus").toBool(), c.ring);
    }
    other->forceActiveFocus(Qt::TabFocusReason);
    QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_TRUE(button->hasActiveFocus());
    EXPECT_FALSE(button->property("visualFocus").toBool());
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_TRUE(other->property("visualFocus").toBool());
    EXPECT_FALSE(button->property("visualFocus").toBool());
}

// The content sits inside the padding and follows the button's size; the button's own size
// comes from the content's and the padding.
TEST_F(ButtonBaseTest, ContentFillsThePaddedArea) {
    QQuickItem *content = harness.require("content");
    EXPECT_EQ(content->position(), QPointF(10, 6));
    EXPECT_EQ(content->size(), QSizeF(200 - 10 - 6, 60 - 12));
    button->setWidth(300);
    EXPECT_EQ(content->width(), 300 - 10 - 6);
    EXPECT_EQ(button->implicitWidth(), 80 + 10 + 6);
    EXPECT_EQ(button->implicitHeight(), 30 + 12);
    content->setImplicitWidth(120);
    EXPECT_EQ(button->implicitWidth(), 120 + 10 + 6);
    button->setProperty("leftPadding", 20);
    EXPECT_EQ(content->x(), 20);
    EXPECT_EQ(button->implicitWidth(), 120 + 20 + 6);
}

} // namespace
} // namespace vorlan
