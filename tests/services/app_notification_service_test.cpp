/*
 * Drives the notification service through initialization, permission requests and tap delivery,
 * with an in-memory facility and preference store in place of the platform's. A case sets fields
 * on a fake to choose stored values, delays or failures, runs the service's coroutines to their
 * end with `runTask`, then reads what the fake recorded. The service is one shared instance, so it
 * is reset around each case. Order matters in most cases: permissions can be asked for only after
 * initialization, and taps wait until a handler is set.
 */
#include "app/services/app_notification_service.h"
#include "fake_local_notifications.h"
#include "fake_preference_store.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using test::runTask;
using Payloads = QList<std::optional<QString>>;

class AppNotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppNotificationService::resetInstanceForTests();
        // A permission request syncs alarms; no test here reaches the prayer-time service.
        service().setScheduleSource(
            []() -> QCoro::Task<QList<PrayerNotificationScheduleItem>> { co_return {}; });
    }
    void TearDown() override { AppNotificationService::resetInstanceForTests(); }
    AppNotificationService &service() { return AppNotificationService::instance(); }

    // Built before `SetUp` and destroyed after `TearDown`, so the service is reset while both
    // fakes still exist.
    test::ScopedPlugin<platform::LocalNotifications, test::FakeLocalNotifications> facility;
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
};

TEST_F(AppNotificationServiceTest, InitializesOnceAndReadsTheLastIds) {
    prefs->values.insert("vorlan_last_seen_notification_id", QStringLiteral("n-9"));
    prefs->values.insert("vorlan_last_prayer_alert_key", QStringLiteral("2026-12-15:Fajr"));
    runTask(service().initialize());
    runTask(service().initialize());
    EXPECT_TRUE(service().isInitialized());
    ASSERT_EQ(facility->initCalls.size(), 1);
    EXPECT_EQ(facility->initCalls[0].defaultIcon, "ic_stat_vorlan");
    EXPECT_EQ(service().lastSeenNotificationId(), QStringLiteral("n-9"));
    EXPECT_EQ(service().lastForegroundPrayerAlertKey(), QStringLiteral("2026-12-15:Fajr"));
}

// QCoro tasks start running when called, so `first` is already inside the 30 ms delay when
// `second` begins. Awaiting `second` first is the point: had it returned early, `readyAfterSecond`
// would be false.
TEST_F(AppNotificationServiceTest, ASecondCallWaitsForTheOneUnderWay) {
    facility->initDelay = std::chrono::milliseconds(30);
    auto both = [&]() -> QCoro::Task<bool> {
        auto first = service().initialize();
        auto second = service().initialize();
        co_await std::move(second);
        const bool readyAfterSecond = service().isInitialized();
        co_await std::move(first);
        co_return readyAfterSecond;
    };
    // `both` stays a named variable because the coroutine reaches its captures through the
    // closure, which has to outlive it.
    EXPECT_TRUE(runTask(both()));
    EXPECT_EQ(facility->initCalls.size(), 1);
}

// One failure is queued, so the first attempt fails and the second, with an empty icon, succeeds.
// The icon the service reports keeps its name all the same.
TEST_F(AppNotificationServiceTest, AnInvalidIconFallsBackToThePlatformSettings) {
    facility->initFailures.append(platform::PlatformError("invalid_icon", "no such icon"));
    runTask(service().initialize());
    EXPECT_TRUE(service().isInitialized());
    ASSERT_EQ(facility->initCalls.size(), 2);
    EXPECT_TRUE(facility->initCalls[1].defaultIcon.isEmpty());
    EXPECT_EQ(service().notificationIcon(), "ic_stat_vorlan");
}

// Only one failure is queued here too, so a second attempt within the same call would succeed. The
// service staying uninitialized shows that the fallback depends on the error code.
TEST_F(AppNotificationServiceTest, AFailedInitializationIsTriedAgain) {
    facility->initFailures.append(platform::PlatformError("broken", "daemon gone"));
    runTask(service().initialize());
    EXPECT_FALSE(service().isInitialized());
    runTask(service().initialize());
    EXPECT_TRUE(service().isInitialized());
}

TEST_F(AppNotificationServiceTest, WithoutTheFacilityItStaysUninitializedWithoutFailing) {
    platform::PluginRegistry::instance().take(platform::LocalNotifications::kKey);
    EXPECT_NO_THROW(runTask(service().initialize()));
    EXPECT_FALSE(service().isInitialized());
    EXPECT_NO_THROW(runTask(service().requestPermissions()));
}

// One slot holds the pending tap: `/prayer-times` replaces `/surah/2`, and setting a handler
// delivers it trimmed and empties the slot. A blank payload still reaches the handler, as
// `nullopt`.
TEST_F(AppNotificationServiceTest, TapsBeforeAHandlerAreHeldAndTheLastOneDelivered) {
    runTask(service().initialize());
    facility->tap("/surah/2");
    facility->tap("  /prayer-times  ");
    Payloads seen;
    service().setNotificationTapHandler([&](const std::optional<QString> &p) { seen << p; });
    EXPECT_EQ(seen, Payloads{QStringLiteral("/prayer-times")});
    service().setNotificationTapHandler([&](const std::optional<QString> &p) { seen << p; });
    EXPECT_EQ(seen.size(), 1); // nothing pending any more
    facility->tap("   ");
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // braces.
    EXPECT_EQ(seen, (Payloads{QStringLiteral("/prayer-times"), std::nullopt}));
}

TEST_F(AppNotificationServiceTest, TheLaunchTapIsDeliveredOnce) {
    facility->launch = platform::NotificationResponse{3, " /tafsir "};
    runTask(service().initialize());
    Payloads seen;
    service().setNotificationTapHandler([&](const std::optional<QString> &p) { seen << p; });
    EXPECT_EQ(seen, Payloads{QStringLiteral("/tafsir")});
}

TEST_F(AppNotificationServiceTest, AFailedLaunchLookupDoesNotStopInitialization) {
    facility->launchFails = true;
    runTask(service().initialize());
    EXPECT_TRUE(service().isInitialized());
}

// The request made before initialization must not use up the single unforced one, or the count
// would stay at 0 after line two of the sequence. It runs 0, 1, 1, then 2 when forced.
TEST_F(AppNotificationServiceTest, PermissionIsAskedOnceUnlessForced) {
    runTask(service().requestPermissions()); // before initialize: nothing
    EXPECT_EQ(facility->permissionRequests, 0);
    runTask(service().initialize());
    runTask(service().requestPermissions());
    runTask(service().requestPermissions());
    EXPECT_EQ(facility->permissionRequests, 1);
    runTask(service().requestPermissions(true));
    EXPECT_EQ(facility->permissionRequests, 2);
}

// Both requests are forced, so the rule of asking once cannot explain the count of 1; only the
// request still running can.
TEST_F(AppNotificationServiceTest, ARequestWhileOneRunsReturnsAtOnce) {
    runTask(service().initialize());
    facility->permissionDelay = std::chrono::milliseconds(50);
    auto both = [&]() -> QCoro::Task<void> {
        auto first = service().requestPermissions(true);
        auto second = service().requestPermissions(true);
        co_await std::move(second);
        co_await std::move(first);
    };
    runTask(both());
    EXPECT_EQ(facility->permissionRequests, 1);
}

TEST_F(AppNotificationServiceTest, AFailedRequestCountsAsMadeAndReachesTheCaller) {
    runTask(service().initialize());
    facility->permissionRequestFails = true;
    EXPECT_THROW(runTask(service().requestPermissions()), platform::PlatformError);
    facility->permissionRequestFails = false;
    runTask(service().requestPermissions());
    EXPECT_EQ(facility->permissionRequests, 1);
}

// A missing answer and a failing check both read as not enabled. `runTask` would pass an exception
// on, so the last line also shows that none leaves the service.
TEST_F(AppNotificationServiceTest, EnabledStateSwallowsFailures) {
    EXPECT_TRUE(runTask(service().areNotificationsEnabled()));
    facility->permission = std::nullopt;
    EXPECT_FALSE(runTask(service().areNotificationsEnabled()));
    facility->permissionCheckFails = true;
    EXPECT_FALSE(runTask(service().areNotificationsEnabled()));
}

// Disposing drops the handler but not the listening: the later tap is held and goes to the next
// handler, with no new initialization.
TEST_F(AppNotificationServiceTest, DisposeClearsTheTapHandler) {
    runTask(service().initialize());
    service().setNotificationTapHandler([](const std::optional<QString> &) {});
    service().dispose();
    EXPECT_FALSE(service().hasTapHandler());
    facility->tap("/library");
    Payloads seen;
    service().setNotificationTapHandler([&](const std::optional<QString> &p) { seen << p; });
    EXPECT_EQ(seen, Payloads{QStringLiteral("/library")});
}

} // namespace
} // namespace vorlan
