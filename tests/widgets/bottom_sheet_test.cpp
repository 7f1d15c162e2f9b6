/*
 * Drives a bottom sheet in a real window and checks what the asker gets back. The scene's shell
 * and tiles talk to one SheetPresenter, exposed to QML as "sheets": a coroutine asks it to show
 * "pick", input reaches the window, and the answer lands in an Outcome. Showing, answering and
 * hiding all take turns of the event loop, so the tests poll with a wait instead of checking at
 * once. A new ask normally starts only after the panel has gone invisible; the last test breaks
 * that order on purpose.
 */
#include "app/widgets/sheet_presenter.h"
#include "tests/support/qml_harness.h"
#include "tests/support/task_runner.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

constexpr char kScene[] = R"(
import QtQuick
import Vorlan
Item {
    width: 800; height: 600
    BottomSheetShell {
        objectName: "shell"
        presenter: sheets
        sheetName: "pick"
        title: "Choose"
        subtitle: "One of two"
        heightShare: 0.5
        Column {
            width: parent.width
            spacing: 10
            SheetSearchField { objectName: "search"; width: parent.width; hint: "Search" }
            SheetOptionTile { objectName: "one"; width: parent.width; title: "One"; onClicked: sheets.pick(1) }
            SheetOptionTile { objectName: "two"; width: parent.width; title: "Two"; selected: true; tag: "New"
                              onClicked: sheets.pick(2) }
        }
    }
}
)";

// An empty result is both the starting value and the answer of a sheet closed without a pick, so
// only the done flag tells the two apart.
struct Outcome {
    bool done = false;
    std::optional<QVariant> result;
};

// The task starts running when called, so the sheet is already asked for when this returns. Both
// references are used after the suspension, so the presenter and the outcome must outlive the
// answer. The result is stored before the flag, so whoever sees done can read it.
QCoro::Task<void> await(SheetPresenter &presenter, Outcome &out) {
    auto shown = presenter.show(QStringLiteral("pick"));
    out.result = co_await shown;
    out.done = true;
}

class BottomSheetTest : public ::testing::Test {
public:
    void SetUp() override {
        // Set before the scene loads, because its bindings look up "sheets" as they are first
        // evaluated.
        harness.engine().rootContext()->setContextProperty(QStringLiteral("sheets"), &presenter);
        ASSERT_NE(harness.loadInline(kScene), nullptr) << harness.errors().toStdString();
        ASSERT_TRUE(harness.showAndWaitForFrame());
        // Key events and active focus need an active window, not just a visible one.
        harness.view().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.view(), 3000));
    }

    QObject *shell() { return harness.root()->findChild<QObject *>(QStringLiteral("shell")); }
    QString focused() {
        QQuickItem *item = harness.view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void key(Qt::Key k) {
        QTest::keyClick(&harness.view(), k);
        test::spinFor(30ms);
    }
    bool opened() {
        return test::waitUntil([&] { return shell()->property("opened").toBool(); });
    }

    test::QmlHarness harness{QSize(800, 600)};
    SheetPresenter presenter;
};

TEST_F(BottomSheetTest, OpensFromThePresenterAndAnswersByKeyboardPointerOrDrag) {
    const struct {
        const char *name;
        std::function<void(BottomSheetTest &)> act;
        std::optional<QVariant> expected;
    } cases[] = {
        {"Escape closes without a pick", [](BottomSheetTest &t) { t.key(Qt::Key_Escape); }, std::nullopt},
        {"a click outside closes without a pick",
         [](BottomSheetTest &t) {
             QTest::mouseClick(&t.harness.view(), Qt::LeftButton, {}, QPoint(400, 40));
         },
         std::nullopt},
        {"a downward drag of the top closes without a pick",
         [](BottomSheetTest &t) {
             QWindow *w = &t.harness.view();
             // A share of 0.5 in a 600 high window puts the sheet's top near y 300, so the press
             // lands just inside it. The pointer then moves down in 24 steps of 10 pixels, giving
             // a gradual drag and not one jump.
             QTest::mousePress(w, Qt::LeftButton, {}, QPoint(400, 320));
             for (int y = 330; y <= 560; y += 10)
                 QTest::mouseMove(w, QPoint(400, y), 5);
             QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(400, 560));
         },
         std::nullopt},
        {"Tab walks from the field to the first tile, Space picks it",
         [](BottomSheetTest &t) {
             t.key(Qt::Key_Tab);
             t.key(Qt::Key_Space);
         },
         QVariant(1)},
        {"Enter picks the focused tile",
         [](BottomSheetTest &t) {
             // Focus starts in the search field, so the first Tab reaches tile one and the second
             // tile two, whose click picks 2.
             t.key(Qt::Key_Tab);
             t.key(Qt::Key_Tab);
             t.key(Qt::Key_Return);
         },
         QVariant(2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        auto running = await(presenter, out);
        ASSERT_TRUE(opened());
        // Without this wait the keys of a case could arrive before the search field has focus, and
        // the Tab counts would be off.
        ASSERT_TRUE(test::waitUntil([&] { return focused() == QLatin1String("search"); }))
            << "the sheet takes the focus; it has " << focused().toStdString();
        c.act(*this);
        ASSERT_TRUE(test::waitUntil([&] { return out.done; }));
        EXPECT_EQ(out.result, c.expected);
        // The next case reuses the same panel, so it must be fully hidden first, or the next check
        // for opened could see this round's sheet.
        ASSERT_TRUE(test::waitUntil([&] { return !shell()->property("visible").toBool(); }));
    }
}

TEST_F(BottomSheetTest, ClosesWhenThePresenterMovesOn) {
    Outcome out;
    auto running = await(presenter, out);
    ASSERT_TRUE(opened());
    presenter.dismiss();
    EXPECT_TRUE(test::waitUntil([&] { return out.done; }));
    EXPECT_TRUE(test::waitUntil([&] { return !shell()->property("visible").toBool(); }));
}

// A pick whose handler asks for the same sheet again before the loop turns: the panel shows again,
// with its icons, and answers the second ask.
TEST_F(BottomSheetTest, OpensAgainWhenTheSameSheetIsAskedForAtOnce) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Outcome first, second;
        auto a = await(presenter, first);
        ASSERT_TRUE(opened());
        presenter.pick(1);
        // Nothing spins the loop between the pick and this ask, so the panel gets the new request
        // while still busy with the first.
        auto b = await(presenter, second);
        ASSERT_TRUE(test::waitUntil([&] { return first.done; }));
        ASSERT_TRUE(opened());
        // Leaves time for anything left of the first closing to run, so that Escape meets a
        // settled panel.
        test::spinFor(100ms);
        key(Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return second.done; }));
        EXPECT_EQ(second.result, std::nullopt);
        ASSERT_TRUE(test::waitUntil([&] { return !shell()->property("visible").toBool(); }));
    }
}

} // namespace
} // namespace vorlan
