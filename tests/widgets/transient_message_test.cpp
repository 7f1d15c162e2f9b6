/*
 * Two scenes are loaded through the QML harness, and the message item is driven by invoking its
 * QML show function with a text and a time. One test follows the text and pending properties
 * through a queue of three messages until the item fades out, then shows another. The other needs
 * a rendered window, because it compares grabbed pixels to prove that the message is painted over
 * an open sheet.
 */
#include "app/widgets/sheet_presenter.h"
#include "tests/support/qml_harness.h"
#include "tests/support/task_runner.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The standard time of 150 ms is short so that the 300 ms wait in the first test outlasts it.
constexpr char kScene[] = R"(
import QtQuick
import Vorlan
Item {
    width: 600; height: 400
    TransientMessage { objectName: "toast"; showMs: 150 }
}
)";

TEST(TransientMessage, QueuesMessagesAndShowsEachForItsOwnTime) {
    test::QmlHarness harness{QSize(600, 400)};
    ASSERT_NE(harness.loadInline(kScene), nullptr) << harness.errors().toStdString();
    QQuickItem *toast = harness.find("toast");
    ASSERT_NE(toast, nullptr);
    auto text = [&] { return toast->property("text").toString(); };
    // Both arguments travel as QVariant, the parameter type of an untyped QML function.
    auto show = [&](const QString &message, int ms) {
        QMetaObject::invokeMethod(toast, "show", Q_ARG(QVariant, message), Q_ARG(QVariant, ms));
    };

    // Only the first message brings a time of its own, 1500 ms, ten times the scene's showMs.
    show("Downloading", 1500);
    show("Saved", 0);
    show("Third", 0);
    // The first stays; the others wait behind it instead of replacing it.
    EXPECT_EQ(text(), "Downloading");
    // The message on display is not counted: three were shown, so two are pending.
    EXPECT_EQ(toast->property("pending").toInt(), 2);
    test::spinFor(300ms);
    EXPECT_EQ(text(), "Downloading") << "shown for its own time, longer than the standard one";

    ASSERT_TRUE(test::waitUntil([&] { return text() == "Saved"; }, 3s));
    ASSERT_TRUE(test::waitUntil([&] { return text() == "Third"; }, 3s));
    EXPECT_EQ(toast->property("pending").toInt(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return toast->opacity() == 0; }, 3s)) << "it goes by itself";

    // A message after the queue emptied shows at once.
    show("Later", 0);
    EXPECT_EQ(text(), "Later");
}

// A sheet open over the foot of the window, and a message shown from the screen beneath it.
constexpr char kUnderSheet[] = R"(
import QtQuick
import Vorlan
Item {
    width: 600; height: 400
    Item {
        id: screen
        anchors.fill: parent
        anchors.bottomMargin: 40
        TransientMessage { objectName: "toast" }
    }
    BottomSheetShell { objectName: "sheet"; presenter: sheets; sheetName: "pick"; title: "Choose"; heightShare: 0.6 }
}
)";

TEST(TransientMessage, IsDrawnAboveAnOpenSheetAtTheFootOfItsScreen) {
    test::QmlHarness harness{QSize(600, 400)};
    SheetPresenter sheets;
    // The name has to exist before the scene loads, since its presenter binding reads it on
    // creation.
    harness.engine().rootContext()->setContextProperty(QStringLiteral("sheets"), &sheets);
    ASSERT_NE(harness.loadInline(kUnderSheet), nullptr) << harness.errors().toStdString();
    ASSERT_TRUE(harness.showAndWaitForFrame());
    QObject *sheet = harness.root()->findChild<QObject *>(QStringLiteral("sheet"));
    QQuickItem *toast = harness.require("toast");
    auto shown = sheets.show(QStringLiteral("pick"));
    ASSERT_TRUE(test::waitUntil([&] { return sheet->property("opened").toBool(); }));

    // A minute on display keeps the message from expiring while the sheet and the pixels are being
    // polled.
    QMetaObject::invokeMethod(toast, "show", Q_ARG(QVariant, QStringLiteral("Saved")),
                              Q_ARG(QVariant, 60000));
    ASSERT_TRUE(test::waitUntil([&] { return toast->opacity() == 1; }));
    const QRectF box = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
    // The screen ends 40 above the window's foot and the message 28 above that, so its lower edge
    // is expected at 332.
    EXPECT_NEAR(box.bottom(), 400 - 40 - 28, 0.5) << "at the foot of its screen, as without the sheet";
    // Beside the text, inside the rounding: the message's own fill, not the sheet's.
    const QPoint beside = QPointF(box.left() + 6, box.center().y()).toPoint();
    const QColor fill = toast->property("color").value<QColor>();
    QColor drawn;
    // Each attempt grabs a new frame and leaves its colour in drawn, so a failure reports the last
    // one seen.
    EXPECT_TRUE(test::waitUntil([&] { return (drawn = harness.grab().pixelColor(beside)) == fill; }))
        << drawn.name().toStdString() << " where the message's " << fill.name().toStdString() << " belongs";
    sheets.dismiss();
}

} // namespace
} // namespace vorlan
