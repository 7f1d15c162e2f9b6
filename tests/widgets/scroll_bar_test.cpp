#include "tests/support/qml_harness.h"
#include "tests/support/task_runner.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vorlan {
namespace {

// 30-pixel rows in a 300-pixel view, a list of them or a page as tall, its bar declared inside it
// as the screens do.
constexpr char kScene[] = R"(
import QtQuick
import Vorlan
Item {
    width: 400; height: 340
    property ListModel rows: ListModel {}
    LayoutMirroring.enabled: %2
    LayoutMirroring.childrenInherit: true
    %1 {
        id: list
        objectName: "list"
        y: 20
        width: parent.width
        height: 300
        topMargin: %3
        %5
        VScrollBar { objectName: "bar"; flickable: list; minimumSize: %4 }
    }
    function setRows(count) {
        rows.clear()
        addRows(0, count)
    }
    function addRows(at, count) {
        for (let i = 0; i < count; ++i)
            rows.insert(at, {})
    }
    Component.onCompleted: setRows(%6)
}
)";

constexpr qreal kRow = 30;
constexpr qreal kView = 300;

struct Layout {
    // A page, not a list: a flickable puts what is declared in it on its content.
    bool page = false;
    bool mirrored = false;
    qreal topMargin = 0;
    qreal minimumSize = 0;
    int rows = 100;
    // Rows added above the view once it has scrolled down, which moves the list's origin.
    int rowsAddedAbove = 0;
};

class ScrollBarTest : public ::testing::Test {
protected:
    // The list at its start.
    void open(const Layout &layout) {
        harness = std::make_unique<test::QmlHarness>(QSize(400, 340));
        const QString scene =
            QString::fromLatin1(kScene)
                .arg(layout.page ? "Flickable" : "ListView", layout.mirrored ? "true" : "false")
                .arg(layout.topMargin)
                .arg(layout.minimumSize)
                .arg(layout.page
                         ? "contentHeight: parent.rows.count * 30"
                         : "model: parent.rows; delegate: Item { width: ListView.view.width; height: 30 }")
                .arg(layout.rows);
        ASSERT_NE(harness->loadInline(scene.toUtf8()), nullptr) << harness->errors().toStdString();
        ASSERT_TRUE(harness->showAndWaitForFrame());
        list = harness->require("list");
        bar = harness->require("bar");
        handle = harness->require("scrollHandle");
        ASSERT_TRUE(
            test::waitUntil([&] { return list->property("contentHeight").toReal() == layout.rows * kRow; }));
        if (layout.rowsAddedAbove > 0) {
            list->setProperty("contentY", start() + 1500);
            ASSERT_TRUE(test::waitUntil([&] { return rowShown(55); }));
            QMetaObject::invokeMethod(harness->root(), "addRows", Q_ARG(QVariant, 0),
                                      Q_ARG(QVariant, layout.rowsAddedAbove));
            ASSERT_TRUE(test::waitUntil([&] { return list->property("originY").toReal() < 0; }))
                << "rows added above the view move the list's origin";
        }
        ASSERT_TRUE(bar->isVisible());
    }
    bool rowShown(int index) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        return row && row->isVisible();
    }
    void setRows(int count) { QMetaObject::invokeMethod(harness->root(), "setRows", Q_ARG(QVariant, count)); }

    qreal contentY() const { return list->property("contentY").toReal(); }
    // Where the list's top margin starts, and its whole height with the margins.
    qreal start() const { return list->property("originY").toReal() - list->property("topMargin").toReal(); }
    qreal extent() const {
        return list->property("topMargin").toReal() + list->property("contentHeight").toReal() +
               list->property("bottomMargin").toReal();
    }
    qreal end() const { return start() + extent() - kView; }
    qreal track() const { return bar->height() - 2 * bar->property("padding").toReal(); }

    QRectF drawn(QQuickItem *item) const {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    QPoint handleCentre() const { return drawn(handle).center().toPoint(); }

    void drag(QPoint from, QPoint to) {
        QWindow *window = &harness->view();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(window, from + (to - from) * i / steps);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }
    void click(QPoint at) { QTest::mouseClick(&harness->view(), Qt::LeftButton, {}, at); }

    std::unique_ptr<test::QmlHarness> harness;
    QQuickItem *list = nullptr;
    QQuickItem *bar = nullptr;
    QQuickItem *handle = nullptr;
};

TEST_F(ScrollBarTest, LiesAlongTheListsEndEdgeOverItsFullHeight) {
    for (const Layout &layout :
         {Layout{}, Layout{.mirrored = true}, Layout{.page = true}, Layout{.page = true, .mirrored = true}}) {
        const bool mirrored = layout.mirrored;
        SCOPED_TRACE(std::string(layout.page ? "page" : "list") + (mirrored ? ", mirrored" : ""));
        ASSERT_NO_FATAL_FAILURE(open(layout));
        list->setProperty("contentY", start() + 900);
        ASSERT_TRUE(test::waitUntil([&] {
            const QRectF box = drawn(bar);
            return box.width() == 10 && box.top() == 20 && box.height() == kView &&
                   box.left() == (mirrored ? 0 : 390);
        })) << "the bar stays on the list while its content scrolls";
    }
}

// The handle dragged to a share of the track shows the list from that share of its height: the
// page above a list's rows in its top margin, and rows added above the view, count as content.
TEST_F(ScrollBarTest, DraggingTheHandleScrollsTheListToTheMatchingPlace) {
    const struct {
        const char *name;
        Layout layout;
        // Where the handle's top is dragged to, as a share of the track.
        qreal to;
    } cases[] = {
        {"a quarter down", {}, 0.25},
        {"a quarter down a page", {.page = true}, 0.25},
        {"to the middle, mirrored", {.mirrored = true}, 0.5},
        {"a quarter down a list with a page in its top margin", {.topMargin = 240}, 0.25},
        {"back to the top after rows were added above the view", {.rowsAddedAbove = 10}, 0},
        {"past the end stops at the end", {}, 1.5},
        {"a third down a list whose handle is drawn longer than its share",
         {.minimumSize = 0.2, .rows = 1000},
         0.33},
        {"past the start stops at the start", {.topMargin = 240}, -0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open(c.layout));
        const qreal padding = bar->property("padding").toReal();
        const qreal top = handle->y(), first = start(), whole = extent();
        const int by = int(std::lround(padding + c.to * track() - top));
        const QPoint from = handleCentre();
        drag(from, from + QPoint(0, by));
        // The handle's top follows the pointer, as far as the ends let it, and its travel spans
        // the list's whole range.
        const qreal travel = 1 - std::max(c.layout.minimumSize, kView / whole);
        const qreal share = std::clamp((top + by - padding) / track(), 0.0, travel) / travel;
        EXPECT_NEAR(contentY(), first + share * (whole - kView), 1.0);
        EXPECT_GE(contentY(), start());
        EXPECT_LE(contentY(), end());
    }
}

// A press on the track beside the handle moves the list one view toward it, and no further than
// an end.
TEST_F(ScrollBarTest, APressOnTheTrackPagesTowardIt) {
    enum Side { Above, Below };
    const struct {
        const char *name;
        Layout layout;
        // Where the list stands before the press, as a share of how far it scrolls.
        qreal at;
        Side side;
    } cases[] = {
        {"below the handle", {}, 0, Below},
        {"above the handle", {}, 0.6, Above},
        {"below the handle near the end", {}, 0.97, Below},
        {"above the handle near the start of the top margin", {.topMargin = 240}, 0.05, Above},
        {"above the handle, mirrored", {.mirrored = true}, 0.5, Above},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open(c.layout));
        list->setProperty("contentY", start() + c.at * (end() - start()));
        const qreal before = contentY();
        const QRectF track = drawn(bar), knob = drawn(handle);
        const qreal y =
            c.side == Above ? (track.top() + knob.top()) / 2 : (knob.bottom() + track.bottom()) / 2;
        click(QPointF(track.center().x(), y).toPoint());
        EXPECT_NEAR(contentY(), std::clamp(before + (c.side == Above ? -kView : kView), start(), end()), 0.5);
    }
}

// A screen reader reads where the list stands as a slider's value, from 0 at the top to 1 less the
// view's share at the end, and sets it to scroll there, no further than an end.
TEST_F(ScrollBarTest, AScreenReaderReadsAndSetsWhereTheListStands) {
    ASSERT_NO_FATAL_FAILURE(open({.topMargin = 240}));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ScrollBar);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Scroll bar"));
    QAccessibleValueInterface *value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    const qreal share = kView / extent();
    EXPECT_EQ(value->minimumValue().toReal(), 0);
    EXPECT_NEAR(value->maximumValue().toReal(), 1 - share, 1e-9);
    EXPECT_NEAR(value->minimumStepSize().toReal(), share, 1e-9);

    const auto read = [&] { return value->currentValue().toReal(); };
    const auto shownFrom = [&] { return (contentY() - start()) / extent(); };
    list->setProperty("contentY", start() + 600);
    EXPECT_NEAR(read(), shownFrom(), 1e-9) << "the value follows a list scrolled otherwise";

    const struct {
        const char *name;
        qreal to;
        qreal expected;
    } cases[] = {
        {"halfway", 0.5, 0.5},
        {"a view further", 0.5 + share, 0.5 + share},
        {"past the end stops at the end", 2, 1 - share},
        {"past the start stops at the start", -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        value->setCurrentValue(c.to);
        EXPECT_NEAR(shownFrom(), c.expected, 1e-6);
        EXPECT_NEAR(read(), c.expected, 1e-6);
    }
}

TEST_F(ScrollBarTest, ShowsOnlyWhileTheContentIsTallerThanTheView) {
    const struct {
        int rows;
        bool shown;
    } cases[] = {{5, false}, {10, false}, {11, true}, {100, true}};
    ASSERT_NO_FATAL_FAILURE(open({}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        setRows(c.rows);
        EXPECT_TRUE(test::waitUntil([&] { return bar->isVisible() == c.shown; }));
    }
}

} // namespace
} // namespace vorlan
