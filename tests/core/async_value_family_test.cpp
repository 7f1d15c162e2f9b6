/*
 * Exercises a family of async values, where a key maps to one shared member that loads itself on
 * first use. Counting loaders record how often a key was computed, which tells a reused member
 * from one that was made again. The tests vary the Keep policy and drop their handles in inner
 * scopes, then look at the family's size and the run counts. The loads settle through the event
 * loop, so results are waited for before they are read.
 */
#include "app/core/async_value_family.h"
#include "task_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorlan {
namespace {

using Family = AsyncValueFamily<int, QString>;

// Each key's load, counted.
struct Loads {
    QHash<int, int> runs;
    Family::Compute compute() {
        // The loader captures this and counts into runs, so the struct has to outlive the family
        // and any member still loading. The tests declare it first for that reason.
        return [this](const int &key) -> QCoro::Task<QString> {
            ++runs[key];
            co_return QString::number(key * 10);
        };
    }
};

TEST(AsyncValueFamily, OneMemberPerKeyMadeOnFirstUse) {
    for (const Family::Keep keep : {Family::Keep::WhileUsed, Family::Keep::Always}) {
        Loads loads;
        Family family(loads.compute(), keep);
        const auto first = family.acquire(1);
        const auto again = family.acquire(1);
        const auto other = family.acquire(2);
        EXPECT_EQ(first, again);
        EXPECT_NE(first, other);
        ASSERT_TRUE(test::waitUntil([&] { return first->hasValue() && other->hasValue(); }));
        EXPECT_EQ(*first->value(), "10");
        EXPECT_EQ(*other->value(), "20");
        // Key 1 was acquired twice but ran once, so the second acquire joined the first member and
        // did not load again.
        EXPECT_EQ(loads.runs, (QHash<int, int>{{1, 1}, {2, 1}}));
    }
}

TEST(AsyncValueFamily, AnUnusedMemberIsDroppedUnlessAllAreKept) {
    const struct {
        const char *name;
        Family::Keep keep;
        // Size once the only handle is gone, then the total runs after key 3 is acquired again: a
        // dropped member has to load a second time (0 and 2), a kept one does not (1 and 1).
        qsizetype sizeAfterRelease;
        int runsAfterReuse;
    } cases[] = {
        {"while used", Family::Keep::WhileUsed, 0, 2},
        {"always", Family::Keep::Always, 1, 1},
    };
    for (const auto &c : cases) {
        Loads loads;
        Family family(loads.compute(), c.keep);
        {
            const auto held = family.acquire(3);
            ASSERT_TRUE(test::waitUntil([&] { return held->hasValue(); })) << c.name;
            EXPECT_EQ(family.size(), 1) << c.name;
        }
        EXPECT_EQ(family.size(), c.sizeAfterRelease) << c.name;
        const auto reused = family.acquire(3);
        ASSERT_TRUE(test::waitUntil([&] { return reused->hasValue(); })) << c.name;
        EXPECT_EQ(loads.runs.value(3), c.runsAfterReuse) << c.name;
    }
}

// Fails each key's first load, then loads.
struct FlakyLoads {
    QHash<int, int> runs;
    Family::Compute compute() {
        return [this](const int &key) -> QCoro::Task<QString> {
            // The count goes up before the throw, so run 1 fails and run 2 takes the other branch.
            // The task carries the exception to whoever awaits it.
            if (++runs[key] == 1)
                throw std::runtime_error("dropped");
            co_return QString::number(key * 10);
        };
    }
};

// Follows three keys under Keep::Successes. Key 1 fails while held, is dropped on release, loads
// on its second run and then stays. Key 2 fails with no holder. Key 3 fails, is refreshed through
// the same handle and stays because its latest outcome is a value.
TEST(AsyncValueFamily, KeepingSuccessesDropsAFailureOnceUnusedAndKeepsALaterLoad) {
    FlakyLoads loads;
    Family family(loads.compute(), Family::Keep::Successes);
    {
        const auto shown = family.acquire(1);
        ASSERT_TRUE(test::waitUntil([&] { return shown->hasError(); }));
        // While a screen shows the failure, asking again finds the same member.
        EXPECT_EQ(family.acquire(1), shown);
        EXPECT_EQ(loads.runs.value(1), 1);
    }
    EXPECT_EQ(family.size(), 0);
    {
        const auto again = family.acquire(1);
        ASSERT_TRUE(test::waitUntil([&] { return again->hasValue(); }));
        EXPECT_EQ(*again->value(), "10");
    }
    EXPECT_EQ(family.size(), 1);
    const auto kept = family.acquire(1);
    // Read without waiting: the member was kept with its value. The count below stays at 2, where
    // a new member would have made it 3.
    EXPECT_TRUE(kept->hasValue());
    EXPECT_EQ(loads.runs.value(1), 2);

    // A failure that settles with nobody holding it is gone at once.
    family.acquire(2).reset();
    test::spinFor(std::chrono::milliseconds(20));
    const auto fresh = family.acquire(2);
    ASSERT_TRUE(test::waitUntil([&] { return fresh->hasValue(); }));
    EXPECT_EQ(loads.runs.value(2), 2);

    // A retry of a shown failure that loads is kept after the screen goes.
    {
        const auto shown = family.acquire(3);
        ASSERT_TRUE(test::waitUntil([&] { return shown->hasError(); }));
        // The retry runs inside the member that failed, so the family has to judge it by its state
        // at release and not by its first outcome.
        shown->refresh();
        ASSERT_TRUE(test::waitUntil([&] { return shown->hasValue(); }));
    }
    EXPECT_TRUE(family.acquire(3)->hasValue());
    EXPECT_EQ(loads.runs.value(3), 2);
}

TEST(AsyncValueFamily, AHandleMayOutliveItsFamily) {
    Loads loads;
    std::shared_ptr<Family::Member> held;
    {
        Family family(loads.compute());
        // The family is destroyed with the load perhaps unfinished; the member must finish with
        // what it owns itself.
        held = family.acquire(4);
    }
    ASSERT_TRUE(test::waitUntil([&] { return held->hasValue(); }));
    EXPECT_EQ(*held->value(), "40");
    // The last release comes when there is no family left to tell. The short spin lets anything
    // queued by the release run while the test can still notice it.
    held.reset();
    test::spinFor(std::chrono::milliseconds(10));
}

} // namespace
} // namespace vorlan
