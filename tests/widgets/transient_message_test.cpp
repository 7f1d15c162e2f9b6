#include "tests/support/qml_harness.h"
#include "tests/support/task_runner.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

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
    auto show = [&](const QString &message, int ms) {
        QMetaObject::invokeMethod(toast, "show", Q_ARG(QVariant, message), Q_ARG(QVariant, ms));
    };

    show("Downloading", 1500);
    show("Saved", 0);
    show("Third", 0);
    // The first stays; the others wait behind it instead of replacing it.
    EXPECT_EQ(text(), "Downloading");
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

} // namespace
} // namespace vorlan
