/*
 * Drives the app's shell logic without a window: how lifecycle changes lead to polling, refreshing
 * and a delayed prompt, how paths map to dock tabs, and how notification taps become routes. The
 * shell tests replace the real services with counting hooks, which must be set before the first
 * lifecycle call. The tap test joins the notification service, a router and the root state, whose
 * lifetime decides when a tap handler is registered.
 */
#include "app/app.h"
#include "app/app_router.h"
#include "app/services/app_notification_service.h"
#include "fake_local_notifications.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// Stands in for the shell's services by counting calls. The hooks keep this object's address, so a
// probe has to outlive the shell using it; the tests ensure that by declaring it first.
struct ShellProbe {
    int polls = 0;
    int refreshes = 0;
    int prompts = 0;
    bool promptFails = false;

    AppShellState::Hooks hooks() {
        return {[] { return static_cast<ApiService *>(nullptr); }, [this](ApiService *) { ++polls; },
                [this] { ++refreshes; }, [this] { return prompt(this); }};
    }
    // The probe comes in as a parameter, so the coroutine frame keeps its own pointer across the
    // 10 ms suspension and does not depend on the lambda that started it. The count rises before
    // the wait and the throw, so a failing prompt still counts as one.
    static QCoro::Task<void> prompt(ShellProbe *self) {
        ++self->prompts;
        co_await QCoro::sleepFor(10ms);
        if (self->promptFails)
            throw std::runtime_error("no store");
    }
};

TEST(AppShellState, LifecycleChangesReachTheirServices) {
    ShellProbe probe;
    AppShellState shell;
    shell.setHooksForTests(probe.hooks());
    using L = AppShellState::Lifecycle;
    for (L state : {L::Inactive, L::Hidden, L::Paused, L::Detached})
        shell.onLifecycleChanged(state);
    // Each of the four states other than Resumed refreshes once and polls nothing. Resumed then
    // polls even though the hook supplies a null service, and leaves a prompt pending.
    EXPECT_EQ(probe.refreshes, 4);
    EXPECT_EQ(probe.polls, 0);
    shell.onLifecycleChanged(L::Resumed);
    EXPECT_EQ(probe.polls, 1);
    EXPECT_TRUE(shell.promptPending());
}

TEST(AppShellState, ResumesWithinTheDelayScheduleOnePrompt) {
    ShellProbe probe;
    AppShellState shell;
    shell.setHooksForTests(probe.hooks());
    shell.shellShown();
    shell.onLifecycleChanged(AppShellState::Lifecycle::Resumed);
    shell.onLifecycleChanged(AppShellState::Lifecycle::Resumed);
    test::spinFor(1000ms);
    // The delay is longer than one second, so nothing has run yet. Both resumes fall inside it:
    // each polls, giving 2, but they share a single prompt.
    EXPECT_EQ(probe.prompts, 0);
    ASSERT_TRUE(test::waitUntil([&] { return !shell.promptPending(); }, 3s));
    EXPECT_EQ(probe.prompts, 1);
    EXPECT_EQ(probe.polls, 2);
    // Once it has run, the next resume schedules again.
    shell.onLifecycleChanged(AppShellState::Lifecycle::Resumed);
    EXPECT_TRUE(shell.promptPending());
}

TEST(AppShellState, AFailedPromptClearsThePendingFlag) {
    ShellProbe probe;
    probe.promptFails = true;
    AppShellState shell;
    shell.setHooksForTests(probe.hooks());
    shell.schedulePlayStoreUpdatePrompt();
    // The hook throws after its own wait, so the flag can clear only if the shell handles the
    // exception; a flag left set would make this wait time out.
    ASSERT_TRUE(test::waitUntil([&] { return !shell.promptPending(); }, 3s));
    EXPECT_EQ(probe.prompts, 1);
}

TEST(AppShellState, DockTabsAndIndex) {
    AppShellState shell;
    EXPECT_EQ(shell.tabPaths(), (QStringList{"/", "/quran", "/surahs", "/reciters", "/library"}));
    // Feeding each tab's path back must return its own position, for example "/surahs" gives 2, so
    // the list order and the index lookup have to change together.
    for (int i = 0; i < shell.tabPaths().size(); ++i)
        EXPECT_EQ(AppShellState::indexForLocation(shell.tabPaths()[i]), i);
}

class QuranPlayerAppStateTest : public ::testing::Test {
protected:
    void SetUp() override { AppNotificationService::resetInstanceForTests(); }
    void TearDown() override { AppNotificationService::resetInstanceForTests(); }
    test::ScopedPlugin<platform::LocalNotifications, test::FakeLocalNotifications> facility;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
};

TEST_F(QuranPlayerAppStateTest, ATapBeforeTheRootOpensItsRouteOnceTheRootIsUp) {
    test::runTask(AppNotificationService::instance().initialize());
    facility->tap("vorlan://surah/18");
    // Declared outside the inner block so that the router outlives the root state that points to
    // it.
    AppRouter router;
    {
        QuranPlayerAppState root;
        root.setRouter(&router);
        // Held taps arrive while the handler is set, before the router is known here; the
        // navigation itself waits for the next turn of the loop.
        EXPECT_EQ(router.location(), "/");
        ASSERT_TRUE(test::waitUntil([&] { return router.location() == "/surah/18"; }));
        facility->tap("https://example.org");
        facility->tap("/player");
        ASSERT_TRUE(test::waitUntil([&] { return router.location() == "/player"; }));
    }
    // Destroying the root has to unregister its handler, or a later tap would call into a dead
    // object.
    EXPECT_FALSE(AppNotificationService::instance().hasTapHandler());
}

} // namespace
} // namespace vorlan
