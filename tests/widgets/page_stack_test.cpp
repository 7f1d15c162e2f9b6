/*
 * Runs a small QML scene in a window and checks what PageStack reports and shows as pages are
 * pushed, popped and cleared. The fixture loads the scene afresh for each test, calls the scene's
 * functions by name to open pages and go back, and reads the stack's properties for the outcome.
 * Checks made straight after a call see a move under way. A test must wait with settled before it
 * checks how a move ended, and with gone before it expects a page to be deleted.
 */
#include "tests/support/qml_harness.h"
#include "tests/support/task_runner.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace vorlan {
namespace {

// A stack whose pages slide sideways, and a way to open a named page with or without moving.
constexpr char kScene[] = R"(
import QtQuick
import Vorlan
Item {
    width: 400; height: 300
    PageStack {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        focus: true
        pushEnter: ParallelAnimation { XAnimator { from: stack.width; to: 0; duration: 150 } }
        pushExit: ParallelAnimation { XAnimator { from: 0; to: -stack.width; duration: 150 } }
        popEnter: ParallelAnimation { XAnimator { from: -stack.width; to: 0; duration: 150 } }
        popExit: ParallelAnimation { XAnimator { from: 0; to: stack.width; duration: 150 } }
    }
    Component {
        id: page
        FocusScope {}
    }
    function open(name, moving) {
        return stack.push(page, { "objectName": name }, moving ? PageStack.Animated : PageStack.Immediate)
    }
    function back(to) {
        stack.pop(to)
    }
}
)";

class PageStackTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a scene
    // that did not load or show.
    void SetUp() override {
        ASSERT_NE(harness.loadInline(kScene), nullptr) << harness.errors().toStdString();
        ASSERT_TRUE(harness.showAndWaitForFrame());
        stack = harness.require("stack");
    }

    // Functions declared in QML without types take and return QVariant, so the arguments and the
    // result must be named as such or the call finds no match. A push that yields no item comes
    // back as null, which the tests check before they use the page.
    QQuickItem *open(const QString &name, bool moving) {
        QVariant page;
        QMetaObject::invokeMethod(harness.root(), "open", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, name),
                                  Q_ARG(QVariant, moving));
        return page.value<QQuickItem *>();
    }
    // Without an argument a null item reaches the stack's pop, and the tests then expect one page
    // to go; with a page, those above it go.
    void back(QQuickItem *to = nullptr) {
        QMetaObject::invokeMethod(harness.root(), "back", Q_ARG(QVariant, QVariant::fromValue(to)));
    }
    bool busy() const { return stack->property("busy").toBool(); }
    int depth() const { return stack->property("depth").toInt(); }
    QQuickItem *top() const { return stack->property("currentItem").value<QQuickItem *>(); }
    bool settled() {
        return test::waitUntil([&] { return !busy(); });
    }
    // A page dropped goes later; called from outside an event loop, as here, only when asked for.
    static bool gone(std::initializer_list<const QPointer<QQuickItem> *> pages) {
        // The pointers are read again on each try, since a page may be deleted only after its move
        // has ended and the stack has let it go.
        return test::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return std::all_of(pages.begin(), pages.end(), [](auto *page) { return page->isNull(); });
        });
    }

    // The stack below is an item of the scene this harness loaded, so it is borrowed and must not
    // be deleted here.
    test::QmlHarness harness{{400, 300}};
    QQuickItem *stack = nullptr;
};

// While pages move both show; once they stop only the top one does, holding the focus, and a page
// popped is gone.
TEST_F(PageStackTest, APushOrAPopMovesTwoPagesAndLeavesTheTopAloneShown) {
    // QPointer turns null when the item is destroyed, which lets the test look at a page after the
    // stack may have deleted it.
    QPointer<QQuickItem> first = open("first", false);
    ASSERT_TRUE(first);
    EXPECT_FALSE(busy()) << "the first page came without moving";

    QPointer<QQuickItem> second = open("second", true);
    ASSERT_TRUE(second);
    // Nothing since the push has turned the event loop, so the 150 ms move cannot have ended yet.
    EXPECT_TRUE(busy());
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(top(), second.data());
    EXPECT_TRUE(first->isVisible() && second->isVisible()) << "both show while they move";
    ASSERT_TRUE(settled());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->hasActiveFocus());

    back();
    EXPECT_TRUE(busy());
    // Depth and current item change with the call itself, while the popped page is still on its
    // way out.
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(top(), first.data());
    // The second page is no longer in the stack, so its pointer is tested before it is used.
    EXPECT_TRUE(first->isVisible() && second && second->isVisible()) << "both show while they move";
    ASSERT_TRUE(settled());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->hasActiveFocus());
    // The returning page starts at x = -400, one stack width to the left, and has to come to rest
    // at exactly 0.
    EXPECT_EQ(first->position(), QPointF(0, 0));
    EXPECT_TRUE(gone({&second})) << "the popped page stays";
}

// Down to a page: those between go at once, unseen; the top one moves away and then goes.
TEST_F(PageStackTest, PoppingDownToAPageDropsThoseBetween) {
    QPointer<QQuickItem> bottom = open("bottom", false);
    QPointer<QQuickItem> middle = open("middle", false);
    QPointer<QQuickItem> upper = open("upper", false);
    ASSERT_TRUE(bottom && middle && upper);
    EXPECT_FALSE(bottom->isVisible() || middle->isVisible()) << "pages below show without moving";

    back(bottom);
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(busy());
    // The middle page may already be deleted or may still await deletion; either will do, as long
    // as it is not seen.
    EXPECT_FALSE(middle && middle->isVisible());
    EXPECT_TRUE(bottom->isVisible() && upper && upper->isVisible());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(gone({&middle, &upper}));
    EXPECT_EQ(top(), bottom.data());
}

// A change while pages move ends that move first, as it would have ended.
TEST_F(PageStackTest, AChangeDuringAMoveEndsIt) {
    QPointer<QQuickItem> first = open("first", false);
    QPointer<QQuickItem> second = open("second", true);
    ASSERT_TRUE(busy());
    // There is no wait before this push: the second page must still be moving for the push to cut
    // its move short.
    QPointer<QQuickItem> third = open("third", false);
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE(busy());
    EXPECT_FALSE(first->isVisible() || second->isVisible());
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(depth(), 3);

    back();
    ASSERT_TRUE(busy());
    // The pop is bringing the second page in from x = -400 when this push interrupts it. The page
    // is then covered, but it must still be put at 0, or it would be out of place when next
    // uncovered.
    open("fourth", false);
    EXPECT_FALSE(busy());
    EXPECT_TRUE(gone({&third}));
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->position(), QPointF(0, 0)) << "the page brought back stopped short of its place";
}

// Pages take the stack's size and follow it; clearing drops them all.
TEST_F(PageStackTest, PagesFollowTheStacksSizeUntilCleared) {
    QPointer<QQuickItem> first = open("first", false);
    QPointer<QQuickItem> second = open("second", false);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->size(), QSizeF(400, 300));
    harness.view().resize(320, 200);
    // The new window size reaches the scene through events, so the page sizes are compared only
    // once the stack itself has it.
    ASSERT_TRUE(test::waitUntil([&] { return stack->width() == 320; }));
    // The first page is covered and unseen, yet it has to follow the size too, ready for when it
    // is shown again.
    EXPECT_EQ(first->size(), QSizeF(320, 200));
    EXPECT_EQ(second->size(), QSizeF(320, 200));

    QMetaObject::invokeMethod(stack, "clear");
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(top(), nullptr);
    EXPECT_TRUE(gone({&first, &second}));
}

} // namespace
} // namespace vorlan
