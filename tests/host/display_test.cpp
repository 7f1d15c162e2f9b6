/*
 * Runs the real executable on a virtual X server and checks how it behaves towards the display.
 * One test opens one or more app windows, takes the display or a window's connection away, and
 * expects each process to end without a crash. The other starts a window manager first, then the
 * app, and polls until the decorated window has the geometry the host code computes. Both check
 * for their external tools before anything else, and each app gets a private session bus so that
 * it does not hand over to another instance.
 */
#include "app_process.h"
#include "host/window_frame.h"
#include "private_session_bus.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vorlan::test {
namespace {

using namespace std::chrono_literals;

// The tools come with scripts/setup; without them the test must not pass quietly.
QString missingTools(const QStringList &programs) {
    QStringList missing;
    for (const QString &program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            missing << program;
    }
    // Joined names rather than a bool, so a failed comparison with "" prints what is absent, such
    // as "xkill".
    return missing.join(' ');
}

// One window per bus: each start owns its bus's name, so both really run. The display goes as a
// whole, or the server drops the connection of the first app's window; either can meet the render
// thread mid-frame.
enum class Loss { Server, Client };
struct LossCase {
    const char *name;
    // Must be 1 with Loss::Client: only the first window's connection is dropped, yet the test
    // waits for every app to exit.
    int windows;
    Loss loss;
};

class DisplayLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(DisplayLossTest, EveryWindowExitsWithoutACrashWhenTheDisplayGoes) {
    ASSERT_EQ(missingTools({"Xvfb", "xwininfo", "xkill"}), "");
    VirtualDisplay display(QSize(1600, 1000));
    ASSERT_TRUE(display.isValid()) << display.error().toStdString();
    // Declared after the display and before the apps, so an early return from a failed assertion
    // destroys the apps first, while their buses and display still exist.
    std::vector<std::unique_ptr<PrivateSessionBus>> buses;
    std::vector<std::unique_ptr<AppProcess>> apps;
    for (int i = 0; i < GetParam().windows; ++i) {
        buses.push_back(std::make_unique<PrivateSessionBus>());
        ASSERT_TRUE(buses.back()->isValid()) << buses.back()->error().toStdString();
        apps.push_back(std::make_unique<AppProcess>(buses.back()->address(), display.name()));
        ASSERT_TRUE(apps.back()->start());
        const int shown = i + 1;
        // start() only proves that the process launched, so the loss has to wait for the windows.
        // With two apps, the second pass waits for a count of 2.
        ASSERT_TRUE(waitUntil([&] { return display.appWindows().size() >= shown; }, 60s))
            << apps.back()->output().toStdString() << display.serverReport().toStdString();
    }

    if (GetParam().loss == Loss::Server) {
        // Returns once the server has ended, or after it was killed for not ending within five
        // seconds.
        display.kill();
    } else {
        const QStringList windows = display.appWindows();
        ASSERT_FALSE(windows.isEmpty());
        ASSERT_TRUE(display.killClientOf(windows.first())) << windows.first().toStdString();
    }
    for (auto &app : apps) {
        // A crash ends the process by a signal; a hang never ends it.
        ASSERT_TRUE(app->waitForExit(30s)) << "still running after the display went\n"
                                           << app->output().toStdString();
        // Read only after the exit, when the status is settled. A nonzero exit code passes,
        // because crashed() looks at how the process ended and not at its code.
        EXPECT_FALSE(app->crashed()) << app->output().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DisplayLossTest,
                         ::testing::Values(LossCase{"one", 1, Loss::Server}, LossCase{"two", 2, Loss::Server},
                                           LossCase{"window_killed", 1, Loss::Client}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ScreenCase {
    const char *name;
    QSize screen;
};

class WindowManagerTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WindowManagerTest, TheFirstWindowsOuterFrameFitsTheAvailableArea) {
    ASSERT_EQ(missingTools({"Xvfb", "openbox", "xprop", "xwininfo"}), "");
    const QSize screen = GetParam().screen;
    VirtualDisplay display(screen);
    ASSERT_TRUE(display.isValid()) << display.error().toStdString();
    // The window manager must own the screen before the app starts, so that it handles the app's
    // first window from the beginning.
    ASSERT_TRUE(display.startWindowManager()) << display.error().toStdString();
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isValid()) << bus.error().toStdString();
    AppProcess app(bus.address(), display.name());
    ASSERT_TRUE(app.start());

    // Without panels the available area is the whole screen.
    const QRect expected = host::initialOuterGeometry(QRect(QPoint(0, 0), screen));
    // Outlives the polling lambda so that the failure message can show the last frame seen.
    std::optional<QRect> outer;
    const bool fitted = waitUntil(
        [&] {
            const QStringList windows = display.appWindows();
            // Anything but exactly one window counts as no frame yet. An inside of 1000x700 at
            // 1,20 with extents 1, 1, 20, 1 gives an outer frame of 1002x721 at 0,0.
            outer = windows.size() == 1 ? display.outerFrame(windows.first()) : std::nullopt;
            return outer == expected;
        },
        60s);
    // "never decorated" stands for an empty last poll, so it also appears when there was no app
    // window or more than one.
    EXPECT_TRUE(fitted) << "outer frame "
                        << (outer ? QStringLiteral("%1x%2 at %3,%4")
                                        .arg(outer->width())
                                        .arg(outer->height())
                                        .arg(outer->x())
                                        .arg(outer->y())
                                        .toStdString()
                                  : std::string("never decorated"))
                        << ", expected " << expected.width() << "x" << expected.height() << " at "
                        << expected.x() << "," << expected.y() << "\n"
                        << app.output().toStdString();
    // Checked even if the frame did not fit, so an app that has already exited shows up as a
    // failure of its own.
    EXPECT_TRUE(app.running()) << app.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowManagerTest,
                         ::testing::Values(ScreenCase{"as_tall_as_the_rule", QSize(1600, 1000)},
                                           // smaller than the minimum size with its title bar
                                           ScreenCase{"small", QSize(1024, 768)}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorlan::test
