/*
 * Pins down what a reader of AsyncValue sees through its life: loading, value or error across
 * first start, refresh, dependency change, failure and destruction. The computations are
 * coroutines that sleep or wait on a gate, so a test can look at the state while a run is still
 * open. Run numbers matter throughout, because a later run decides what is shown even if an
 * earlier one ends after it.
 */
#include "app/core/async_value.h"
#include "task_runner.h"
#include "test_gate.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// A computation the test finishes by hand, one result per run.
struct Script {
    // Picked by run number, counted from 0. A run past the end of the list gives -1, so an
    // unplanned extra run shows up as a wrong value.
    QList<std::function<int()>> outcomes;
    int calls = 0;
    std::chrono::milliseconds delay = 20ms;

    AsyncValue<int>::Compute compute() {
        return [this]() -> QCoro::Task<int> {
            // Taken before the sleep, so overlapping runs keep the numbers of the order in which
            // they started.
            const int index = calls++;
            co_await QCoro::sleepFor(delay);
            co_return outcomes.value(index, [] { return -1; })();
        };
    }
};

TEST(AsyncValue, LoadingShowsOnlyBeforeTheFirstOutcome) {
    Script script{{[] { return 1; }, [] { return 2; }}};
    AsyncValue<int> value(script.compute());
    // Loading is already true before anything has been started: it means no outcome yet, not that
    // a run is going.
    EXPECT_TRUE(value.loading());
    value.ensureStarted();
    value.ensureStarted(); // a second reader does not start another run
    EXPECT_TRUE(value.loading());
    EXPECT_FALSE(value.hasValue());
    ASSERT_TRUE(test::waitUntil([&] { return value.hasValue(); }));
    EXPECT_FALSE(value.loading());
    EXPECT_EQ(*value.value(), 1);
    EXPECT_EQ(script.calls, 1);
}

TEST(AsyncValue, RefreshKeepsThePreviousValueUntilTheNewOne) {
    Script script{{[] { return 1; }, [] { return 2; }}};
    AsyncValue<int> value(script.compute());
    value.ensureStarted();
    ASSERT_TRUE(test::waitUntil([&] { return value.hasValue(); }));
    value.refresh();
    EXPECT_EQ(*value.value(), 1);
    EXPECT_FALSE(value.loading());
    // Starts run 3 while run 2 may still be asleep. Had the wait joined run 2, the value would be
    // 2; the -1 shows that it began its own run and that this run's result is the one kept.
    test::runTask(value.refreshAndWait());
    EXPECT_EQ(*value.value(), -1); // third run: the script has no more outcomes
}

// A screen's refresh waiting on a holder that goes with its owner: the wait fails at once.
TEST(AsyncValue, AWaitForARefreshFailsWhenTheValueGoesFirst) {
    // The gate is not opened in this test, so the destruction of the value is the one thing that
    // can end the wait. It is declared first because the suspended computation refers to it.
    test::TestGate gate;
    auto value = std::make_unique<AsyncValue<int>>([&gate]() -> QCoro::Task<int> {
        co_await gate.wait();
        co_return 1;
    });
    auto waiting = value->refreshAndWait();
    EXPECT_FALSE(waiting.isReady());
    value.reset();
    // Checked with no turn of the event loop in between: the wait has to end inside the
    // destructor. A screen awaiting it would otherwise hang on a result that cannot come.
    ASSERT_TRUE(waiting.isReady());
    EXPECT_THROW(test::runTask(std::move(waiting)), Error);
}

TEST(AsyncValue, ADependencyChangeShowsLoading) {
    Script script{{[] { return 1; }, [] { return 2; }}};
    AsyncValue<int> value(script.compute());
    value.ensureStarted();
    ASSERT_TRUE(test::waitUntil([&] { return value.hasValue(); }));
    // Unlike refresh(), this hides the old value at once, since it was computed from inputs that
    // no longer hold. The new run starts without another ensureStarted().
    value.dependencyChanged();
    EXPECT_TRUE(value.loading());
    EXPECT_FALSE(value.hasValue());
    ASSERT_TRUE(test::waitUntil([&] { return value.hasValue(); }));
    EXPECT_EQ(*value.value(), 2);
}

TEST(AsyncValue, AFailedRecomputeShowsTheFailureOverAnEarlierValue) {
    Script script{{[] { return 1; }, []() -> int { throw std::runtime_error("down"); }, [] { return 3; }}};
    AsyncValue<int> value(script.compute());
    value.ensureStarted();
    ASSERT_TRUE(test::waitUntil([&] { return value.hasValue(); }));
    // The run throws, yet this wait returns normally: a failed computation is reported through
    // hasError(), not thrown at the one who refreshed.
    test::runTask(value.refreshAndWait());
    EXPECT_TRUE(value.hasError());
    EXPECT_FALSE(value.hasValue());
    // The failure stays shown while the next refresh runs.
    value.refresh();
    EXPECT_TRUE(value.hasError());
    ASSERT_TRUE(test::waitUntil([&] { return value.hasValue(); }));
    EXPECT_FALSE(value.hasError());
    EXPECT_EQ(*value.value(), 3);
}

TEST(AsyncValue, AnOutdatedComputationIsIgnored) {
    Script script;
    int run = 0;
    AsyncValue<int> value([&]() -> QCoro::Task<int> {
        const int mine = ++run;
        // Run 1 sleeps 200 ms and run 2 only 10 ms, so the newer result is in place long before
        // the older one arrives.
        co_await QCoro::sleepFor(mine == 1 ? 200ms : 10ms); // the first run ends last
        co_return mine;
    });
    value.ensureStarted();
    value.dependencyChanged();
    ASSERT_TRUE(test::waitUntil([&] { return value.hasValue(); }));
    EXPECT_EQ(*value.value(), 2);
    // 250 ms is longer than the first run's 200 ms, so its late result has come in by the next
    // check and must not have replaced the 2.
    test::spinFor(250ms);
    EXPECT_EQ(*value.value(), 2);
}

TEST(AsyncValue, SurvivesBeingDestroyedMidComputation) {
    auto value = std::make_unique<AsyncValue<int>>([]() -> QCoro::Task<int> {
        co_await QCoro::sleepFor(30ms);
        co_return 5;
    });
    value->ensureStarted();
    value.reset();
    // Twice the 30 ms sleep, so a resume that reached into the destroyed value would happen within
    // the test.
    test::spinFor(60ms);
    SUCCEED();
}

} // namespace
} // namespace vorlan
