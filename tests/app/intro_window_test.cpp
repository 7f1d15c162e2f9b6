#include "app/app_router.h"
#include "app/l10n/app_localizations.h"
#include "app/main.h"
#include "app/startup_intro.h"
#include "child_suite.h"
#include "manual_clock.h"
#include "qml_harness.h"
#include "task_runner.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

// The app under its intro, as the bootstrap scene lays it.
class IntroWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSystemPreferredLanguagesForTesting(QStringList{"en-US"});
        AppLanguage::instance().refresh();
        // Known while the app is made, as the bootstrap's own intro is.
        harness.engine().rootContext()->setContextProperty(QStringLiteral("testIntro"), &intro);
        ASSERT_NE(harness.loadInline("import QtQuick\nimport Vorlan\nQuranPlayerApp { intro: testIntro }"),
                  nullptr)
            << harness.errors().toStdString();
    }
    void TearDown() override {
        clock.runOut();
        setSystemPreferredLanguagesForTesting(std::nullopt);
    }
    QQuickItem *shellStack() const {
        QQuickItem *stack = harness.find("shellStack");
        return stack && stack->property("depth").toInt() > 0 ? stack : nullptr;
    }

    test::ManualClock clock;
    StartupIntroState intro{clock, [](QQuickWindow *) {}};
    test::QmlHarness harness{{1100, 800}};
};

// What the process had loaded, and whether the pages existed, when its first frame was swapped.
struct FirstFrame {
    bool swapped = false;
    bool pagesMade = false;
    QStringList loaded;
};

QStringList loadedLibraries(const QStringList &names) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    const QString text = maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
    QStringList found;
    for (const QString &name : names)
        if (text.contains(name))
            found << name;
    return found;
}

// The texts shown under `item`, by what they say.
QStringList visibleTexts(QQuickItem *item) {
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    if (item->inherits("QQuickText"))
        texts << item->property("text").toString();
    for (QQuickItem *child : item->childItems())
        texts << visibleTexts(child);
    return texts;
}

TEST_F(IntroWindowTest, TheFirstFrameWaitsForTheIntroAloneAndThePagesAreMadeBehindIt) {
    EXPECT_NE(harness.find("startupIntro"), nullptr);
    EXPECT_EQ(harness.find("rootStack"), nullptr) << "the routed pages were made before the first frame";

    FirstFrame first;
    QObject::connect(
        &harness.view(), &QQuickWindow::frameSwapped, &harness.view(),
        [&] {
            first.swapped = true;
            first.pagesMade = harness.find("rootStack") != nullptr;
            // Shapes and image readers are the intro's to avoid: loading them held its first frame.
            first.loaded = loadedLibraries({"libQt6QuickShapes", "/imageformats/"});
        },
        Qt::SingleShotConnection);
    ASSERT_TRUE(harness.showAndWaitForFrame());
    ASSERT_TRUE(first.swapped);
    EXPECT_FALSE(first.pagesMade) << "the pages were made inside the first frame";
    EXPECT_TRUE(first.loaded.isEmpty()) << first.loaded.join(", ").toStdString();
    // Its texts are pictures, which a screen reader still reads: a Text would cost a software GL
    // the text shader in the first frame, on top of the pictures'.
    const QStringList texts = visibleTexts(harness.find("startupIntro"));
    EXPECT_TRUE(texts.isEmpty()) << texts.join(", ").toStdString();
    for (const auto &[name, text] : {std::pair{"introTitle", StartupIntroState::title()},
                                     std::pair{"introTagline", StartupIntroState::tagline()}}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(harness.find(name));
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->text(QAccessible::Name), text);
        EXPECT_EQ(read->role(), QAccessible::StaticText) << name;
    }
    ASSERT_TRUE(test::waitUntil([&] { return shellStack() != nullptr; }));
    EXPECT_EQ(harness.find("rootStack")->property("depth").toInt(), 1);
    EXPECT_NE(harness.find("startupIntro"), nullptr) << "the pages are ready while the intro still shows";

    clock.advance(StartupIntroState::kIntroTime);
    ASSERT_TRUE(test::waitUntil([&] { return harness.find("startupIntro") == nullptr; }));
    EXPECT_NE(shellStack(), nullptr);
}

constexpr char kSoftwareFirstFrameFlag[] = "VORLAN_INTRO_SOFTWARE_FIRST_FRAME";

// The software renderer draws the intro's pulsing emblem with the painter's helper threads; the
// start starts them, while it waits for its faces, so that the first frame does not. In a process
// of its own, whose painter has drawn nothing yet.
TEST(IntroSoftwareFrame, TheFirstFrameStartsNoThread) {
    EXPECT_TRUE(test::childSuitePassed(test::runChildSuite(kSoftwareFirstFrameFlag,
                                                           QStringLiteral("IntroSoftwareFrameChild.*"), false,
                                                           "offscreen"),
                                       1));
}

TEST(IntroSoftwareFrameChild, StartsThePaintThreadsBeforeTheFirstFrame) {
    if (qEnvironmentVariableIsEmpty(kSoftwareFirstFrameFlag))
        GTEST_SKIP() << "Runs in the process that TheFirstFrameStartsNoThread starts.";
    const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).count() - 2; };
    test::QmlHarness harness{{1100, 800}};
    ASSERT_NE(harness.loadInline("import QtQuick\nimport Vorlan\n"
                                 "StartupIntro { title: \"VORLAN\"; tagline: \"Listen.\" }"),
              nullptr)
        << harness.errors().toStdString();
    ASSERT_EQ(harness.view().rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    startPaintThreads(harness.view());
    const auto before = threads();
    decltype(threads()) atFirstFrame = 0;
    QObject::connect(
        &harness.view(), &QQuickWindow::frameSwapped, &harness.view(), [&] { atFirstFrame = threads(); },
        Qt::SingleShotConnection);
    ASSERT_TRUE(harness.showAndWaitForFrame());
    EXPECT_EQ(atFirstFrame, before);
}

// The shell's pages move with a transition, as the controls' StackView moved them, without the
// controls' style.
TEST_F(IntroWindowTest, APageOpenedOrClosedInTheShellMovesWithATransition) {
    ASSERT_TRUE(harness.showAndWaitForFrame());
    ASSERT_TRUE(test::waitUntil([&] { return shellStack() != nullptr; }));
    QQuickItem *stack = shellStack();
    const int depth = stack->property("depth").toInt();
    AppRouter &router = AppRouter::instance();
    for (const bool opening : {true, false}) {
        if (opening)
            router.push(QStringLiteral("/surah/2"));
        else
            router.pop();
        ASSERT_TRUE(test::waitUntil([&] { return stack->property("busy").toBool(); }))
            << (opening ? "opening" : "closing") << " moved at once";
        ASSERT_TRUE(test::waitUntil([&] { return !stack->property("busy").toBool(); }));
        EXPECT_EQ(stack->property("depth").toInt(), opening ? depth + 1 : depth);
    }
}

} // namespace
} // namespace vorlan
