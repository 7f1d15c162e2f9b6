/*
 * Checks that one run of a coroutine serves everyone who awaits it through a SharedTask. The gated
 * work stays suspended until a test opens or fails its gate, so awaiters can queue up first; their
 * done flags then tell when to compare outcomes. The last test uses work that never suspends.
 */
#include "app/core/errors.h"
#include "app/core/shared_task.h"
#include "task_runner.h"
#include "test_gate.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorlan {
namespace {

using test::runTask;
using test::TestGate;

// Work the test ends by hand; counts its runs.
struct GatedWork {
    TestGate gate;
    int runs = 0;

    QCoro::Task<QString> answer() {
        ++runs;
        co_await gate.wait();
        if (gate.failure())
            throw SocketError(gate.failure()->toStdString());
        co_return QStringLiteral("recording");
    }
};

// Awaits the shared run and notes what it got.
struct Awaiter {
    std::optional<QString> value;
    std::optional<QString> failure;
    bool done = false;
};

// Takes the handle by value so the coroutine frame keeps its own copy while suspended. Callers
// drop the returned task, and the frame writes through the pointer later, so the target must stay
// in place until done is set.
QCoro::Task<void> await(SharedTask<QString> shared, Awaiter *into) {
    try {
        auto waiting = shared.result();
        into->value = co_await std::move(waiting);
    } catch (const Error &e) {
        into->failure = e.message();
    }
    into->done = true;
}

TEST(SharedTask, EveryAwaiterGetsTheOneRunsOutcome) {
    const struct {
        const char *name;
        std::optional<QString> failure;
    } cases[] = {{"value", std::nullopt}, {"failure", QStringLiteral("refused")}};
    for (const auto &c : cases) {
        GatedWork work;
        SharedTask<QString> shared(work.answer());
        // Sized up front because the suspended coroutines point at the elements; growing the
        // vector could move them, so push_back waits until the gate has released them.
        std::vector<Awaiter> awaiters(3);
        for (Awaiter &a : awaiters)
            await(shared, &a);
        EXPECT_FALSE(shared.isDone()) << c.name;
        if (c.failure)
            work.gate.fail(*c.failure);
        else
            work.gate.open();
        ASSERT_TRUE(test::waitUntil([&] { return awaiters.back().done; })) << c.name;
        Awaiter late; // starts awaiting after the end
        await(shared, &late);
        // Copied without another wait: had this await suspended, the copy would keep done false
        // and fail below.
        awaiters.push_back(late);
        for (const Awaiter &a : awaiters) {
            EXPECT_TRUE(a.done) << c.name;
            EXPECT_EQ(a.failure, c.failure) << c.name;
            EXPECT_EQ(a.value, c.failure ? std::nullopt : std::optional<QString>("recording")) << c.name;
        }
        EXPECT_EQ(work.runs, 1) << c.name;
        EXPECT_TRUE(shared.isDone()) << c.name;
    }
}

TEST(SharedTask, TheRunOutlivesItsHandleAndAnAwaiterThatLeft) {
    GatedWork work;
    Awaiter kept;
    {
        SharedTask<QString> shared(work.answer());
        await(shared, &kept);
        // An awaiter whose task is dropped unfinished.
        [[maybe_unused]] QCoro::Task<QString> dropped = shared.result();
    }
    work.gate.open();
    ASSERT_TRUE(test::waitUntil([&] { return kept.done; }));
    EXPECT_EQ(kept.value, "recording");
    EXPECT_EQ(work.runs, 1);
}

TEST(SharedTask, WorkThatEndsAtOnceIsDoneBeforeAnyoneAwaits) {
    auto immediate = []() -> QCoro::Task<int> { co_return 7; };
    auto failing = []() -> QCoro::Task<void> {
        throw FormatError("bad");
        // Never reached, but it makes the lambda a coroutine, so the exception lands in the task
        // instead of escaping the call to failing().
        co_return;
    };
    SharedTask<int> value(immediate());
    SharedTask<void> failure(failing());
    EXPECT_TRUE(value.isDone());
    EXPECT_TRUE(failure.isDone());
    EXPECT_EQ(runTask(value.result()), 7);
    EXPECT_EQ(runTask(value.result()), 7);
    EXPECT_THROW(runTask(failure.result()), FormatError);
}

} // namespace
} // namespace vorlan
