/*
 * Runs the real app scene in a test window and checks that routes, visible pages and transitions
 * agree. Input goes in as mouse clicks, key presses or direct router calls; results are read from
 * named items in the scene. Two stacks matter: the root stack holds the shell and the pages that
 * cover it, while the shell's own stack holds the pages beside the dock. Navigation settles over
 * several turns of the event loop, so most checks wait for a condition first.
 */
#include "app/app_router.h"
#include "app/l10n/app_localizations.h"
#include "app/providers/app_scope.h"
#include "artifacts.h"
#include "qml_harness.h"
#include "task_runner.h"

#include <QQmlListReference>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language override is set before the scene loads, so its texts do not depend on the
        // machine's locale. It lasts beyond the fixture, which is why TearDown clears it.
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().refresh();
        ASSERT_NE(
            harness.loadInline("import QtQuick\nimport Vorlan\nQuranPlayerApp { width: 1100; height: 800 }"),
            nullptr)
            << harness.errors().toStdString();
        ASSERT_TRUE(harness.showAndWaitForFrame());
    }
    void TearDown() override { setSystemPreferredLanguagesForTesting(std::nullopt); }

    // Clicks the middle of a named item. A failed ASSERT here leaves only this helper, not the
    // calling test, which then fails at its own next wait.
    void click(const QString &objectName) {
        QQuickItem *item = harness.find(objectName);
        ASSERT_NE(item, nullptr) << objectName.toStdString();
        // Mouse events take window coordinates, so the local centre is mapped to the scene: an
        // item 100 by 40 placed at (300, 700) is clicked at (350, 720).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness.view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Names the screen on top of the shell's stack. It gives an empty string while the stack or
    // its page does not exist, so it can be polled during loading and transitions.
    QString shownScreen() {
        QQuickItem *stack = harness.find("shellStack");
        QQuickItem *page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        if (!page)
            return {};
        const QVariant p = page->property("page");
        return p.value<RoutePage>().screen;
    }

    test::QmlHarness harness{{1100, 800}};
};

TEST_F(AppWindowTest, EachDockTabOpensItsPlace) {
    AppRouter &router = AppRouter::instance();
    const QStringList paths{"/", "/quran", "/surahs", "/reciters", "/library"};
    const QStringList screens{"HomeScreen", "QuranReaderScreen", "SurahListScreen", "RecitersScreen",
                              "LibraryScreen"};
    // The order jumps both ways along the dock and ends with home twice, so tapping the tab
    // already open must leave it open. It also makes home the page in the saved picture.
    for (int i : {3, 1, 4, 2, 0, 0}) {
        click(QStringLiteral("dockItem%1").arg(i));
        ASSERT_TRUE(test::waitUntil([&] { return router.location() == paths[i]; })) << i;
        // The location can change before the page does, so each is waited for separately.
        ASSERT_TRUE(test::waitUntil([&] { return shownScreen() == screens[i]; })) << i;
        EXPECT_TRUE(harness.find(QStringLiteral("dockItem%1").arg(i))->property("selected").toBool());
    }
    const QImage shot = harness.grab();
    shot.save(test::artifactsDir() + QStringLiteral("/app-shell-home.png"));
}

TEST_F(AppWindowTest, ThePlayerCoversTheShellAndLeavesWithBack) {
    AppRouter &router = AppRouter::instance();
    router.push("/surah/2");
    ASSERT_TRUE(test::waitUntil([&] { return shownScreen() == "SurahDetailScreen"; }));
    // A detail page has no tab of its own; "/surah/2" keeps "/surahs", index 2, selected.
    EXPECT_EQ(harness.find("dock")->property("selectedIndex").toInt(), 2);
    router.push("/player");
    QQuickItem *rootStack = harness.find("rootStack");
    // Depth 2 shows that the player lies over the shell instead of replacing it, so one pop
    // uncovers the surah page again.
    ASSERT_TRUE(test::waitUntil([&] { return rootStack->property("depth").toInt() == 2; }));
    EXPECT_FALSE(harness.find("nowPlayingSlot")->isVisible());
    router.pop();
    ASSERT_TRUE(test::waitUntil([&] { return rootStack->property("depth").toInt() == 1; }));
    EXPECT_EQ(router.location(), "/surah/2");
}

// The class of the first animation of one of the root stack's transitions.
QByteArray firstAnimationOf(QQuickItem *stack, const char *transition) {
    QObject *t = stack->property(transition).value<QObject *>();
    if (!t)
        return {};
    QQmlListReference animations(t, "animations");
    return animations.count() > 0 ? QByteArray(animations.at(0)->metaObject()->className())
                                  : QByteArray("none");
}

TEST_F(AppWindowTest, AShellOpenedAboveThePlayerMovesAsAPageAndLeavesThePlayer) {
    AppRouter &router = AppRouter::instance();
    QQuickItem *rootStack = harness.find("rootStack");
    // The shell is recognised by its object name, as its current page lives in its own inner
    // stack; other root items carry their route in "page".
    auto topScreen = [&]() -> QString {
        QQuickItem *top = rootStack->property("currentItem").value<QQuickItem *>();
        if (!top)
            return {};
        return top->objectName() == "appShell" ? QStringLiteral("AppShell")
                                               : top->property("page").value<RoutePage>().screen;
    };
    // The stack is busy while a transition runs, so depth and current item are trusted only once
    // it has ended.
    auto settled = [&] { return !rootStack->property("busy").toBool(); };

    router.go("/player");
    ASSERT_TRUE(test::waitUntil([&] { return settled() && topScreen() == "PlayerScreen"; }));
    // go() replaces the whole stack, so the player is alone at depth 1 and the shell pushed next
    // is a new one above it.
    EXPECT_EQ(rootStack->property("depth").toInt(), 1);

    router.push("/surah/3");
    // The player's own slide is vertical; a page moves sideways.
    EXPECT_TRUE(firstAnimationOf(rootStack, "pushEnter").startsWith("QQuickXAnimator"))
        << firstAnimationOf(rootStack, "pushEnter").constData();
    // The shell on top, not the one the player replaced, shows the place.
    auto shownInTopShell = [&]() -> QString {
        QQuickItem *top = rootStack->property("currentItem").value<QQuickItem *>();
        QQuickItem *stack = top ? top->findChild<QQuickItem *>("shellStack") : nullptr;
        QQuickItem *page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        return page ? page->property("page").value<RoutePage>().screen : QString();
    };
    ASSERT_TRUE(test::waitUntil([&] { return settled() && shownInTopShell() == "SurahDetailScreen"; }))
        << topScreen().toStdString() << " " << shownInTopShell().toStdString();
    EXPECT_EQ(rootStack->property("depth").toInt(), 2);

    router.pop();
    EXPECT_TRUE(firstAnimationOf(rootStack, "popExit").startsWith("QQuickXAnimator"))
        << firstAnimationOf(rootStack, "popExit").constData();
    ASSERT_TRUE(test::waitUntil([&] { return settled() && rootStack->property("depth").toInt() == 1; }));
    EXPECT_EQ(topScreen(), "PlayerScreen");
    EXPECT_EQ(router.location(), "/player");
    router.pop();
    // The player is now the only entry, so a further pop changes nothing.
    EXPECT_EQ(router.location(), "/player");

    // The player itself still slides.
    router.go("/");
    router.push("/player");
    EXPECT_TRUE(firstAnimationOf(rootStack, "pushEnter").startsWith("QQuickYAnimator"))
        << firstAnimationOf(rootStack, "pushEnter").constData();
    ASSERT_TRUE(test::waitUntil([&] { return settled() && topScreen() == "PlayerScreen"; }));
    router.pop();
    EXPECT_TRUE(firstAnimationOf(rootStack, "popExit").startsWith("QQuickYAnimator"))
        << firstAnimationOf(rootStack, "popExit").constData();
    ASSERT_TRUE(test::waitUntil([&] { return settled() && topScreen() == "AppShell"; }));
}

TEST_F(AppWindowTest, AnUnknownPlaceShowsTheErrorPageWithAWayHome) {
    // Both rounds end at "/", so the second again starts from a valid place and has to build the
    // error page anew.
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "keys" : "pointer");
        AppRouter::instance().go("/nowhere");
        ASSERT_TRUE(test::waitUntil([&] { return harness.find("routeErrorScreen") != nullptr; }));
        QQuickItem *button = harness.find("goHomeButton");
        ASSERT_NE(button, nullptr);
        if (byKeys) {
            // Focus is tested before each key press, and the limit of 20 turns an unreachable
            // button into a failed assertion instead of an endless loop.
            for (int tab = 0; tab < 20 && !button->hasActiveFocus(); ++tab)
                QTest::keyClick(&harness.view(), Qt::Key_Tab);
            ASSERT_TRUE(button->hasActiveFocus());
            QTest::keyClick(&harness.view(), Qt::Key_Return);
        } else {
            click("goHomeButton");
        }
        ASSERT_TRUE(test::waitUntil([&] { return AppRouter::instance().location() == "/"; }));
    }
}

} // namespace
} // namespace vorlan
