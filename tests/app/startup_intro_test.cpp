/*
 * Moves a manual clock to check that the intro launches the services once, with the window it was
 * given, when kIntroTime has passed, and launches nothing if it is destroyed earlier.
 */
#include "app/startup_intro.h"
#include "manual_clock.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

TEST(StartupIntroState, EndsAfterItsTimeAndStartsTheServicesOnceWithTheWindow) {
    test::ManualClock clock;
    QList<QQuickWindow *> launches;
    QQuickWindow window;
    StartupIntroState intro(clock, [&](QQuickWindow *w) { launches << w; });
    intro.setWindow(&window);

    // This stops at 1090 ms, just short of the 1100 ms limit; the next 10 ms reach it exactly.
    clock.advance(StartupIntroState::kIntroTime - 10ms, 10ms);
    EXPECT_FALSE(intro.launched());
    EXPECT_TRUE(launches.isEmpty());
    clock.advance(10ms);
    EXPECT_TRUE(intro.launched());
    EXPECT_EQ(launches, QList<QQuickWindow *>{&window});
    clock.advance(5s);
    EXPECT_EQ(launches.size(), 1);
    EXPECT_EQ(StartupIntroState::kIntroTime, 1100ms);
}

TEST(StartupIntroState, GoneBeforeItsTimeItLaunchesNothing) {
    test::ManualClock clock;
    int launches = 0;
    {
        StartupIntroState intro(clock, [&](QQuickWindow *) { ++launches; });
        clock.advance(500ms);
    }
    // The clock outlives the intro, so a timer left behind would fire here.
    clock.advance(2s);
    EXPECT_EQ(launches, 0);
}

} // namespace
} // namespace vorlan
