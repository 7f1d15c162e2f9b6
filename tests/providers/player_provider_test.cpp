/*
 * Checks that the application scope creates one player notifier from the registered plugins, hands
 * the same one to C++ and QML, and still works when no audio plugin is registered. Positions are
 * reported by hand on a fake player and read back from the notifier, the media session or a QML
 * item. The scope is shared by the whole process, so plugins have to be registered before its
 * notifier is first requested.
 */
#include "app/providers/app_scope.h"
#include "fake_audio_player.h"
#include "fake_media_session.h"
#include "fake_preference_store.h"
#include "qml_harness.h"
#include "scoped_plugin.h"
#include "task_runner.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

class PlayerProviderTest : public ::testing::Test {
protected:
    // Reset before and after each test, so no notifier built with another test's plugins is left.
    void SetUp() override { AppScope::resetInstanceForTests(); }
    void TearDown() override { AppScope::resetInstanceForTests(); }
    test::ScopedPlugin<platform::PreferenceStore, test::FakePreferenceStore> prefs;
};

TEST_F(PlayerProviderTest, TheAppScopeMakesOneNotifierWithTheRegisteredPlugins) {
    test::ScopedPlugin<platform::AudioPlayer, test::FakeAudioPlayer> player;
    test::ScopedPlugin<platform::MediaSession, test::FakeMediaSession> session;
    AppScope &scope = AppScope::instance();
    PlayerNotifier *notifier = scope.playerProvider();
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(scope.playerProvider(), notifier);
    EXPECT_EQ(scope.property("player").value<PlayerNotifier *>(), notifier);

    player->reportPosition(5s);
    EXPECT_EQ(notifier->state().position(), 5s);
    EXPECT_EQ(session->playbackState().position, 5s);

    // Reset while the fake player still exists, so its recorded calls can be read afterwards.
    AppScope::resetInstanceForTests();
    EXPECT_TRUE(player->calls.contains("dispose")) << "the scope's end releases the audio player";
}

TEST_F(PlayerProviderTest, WithoutPlugInsThePlayerStillAnswers) {
    PlayerNotifier *notifier = AppScope::instance().playerProvider();
    // A single step from the starting mode gives All.
    notifier->cycleLoopMode();
    test::runTask(notifier->togglePlayPause());
    EXPECT_EQ(notifier->state().loopMode(), PlayerLoopMode::All);
    EXPECT_FALSE(notifier->state().nowPlaying());
}

TEST_F(PlayerProviderTest, QmlReadsThePlayerState) {
    test::ScopedPlugin<platform::AudioPlayer, test::FakeAudioPlayer> player;
    PlayerNotifier *notifier = AppScope::instance().playerProvider();
    test::QmlHarness harness;
    QQuickItem *root = harness.loadInline(R"(
        import QtQuick
        import Vorlan
        Item {
            property var player: AppScope.player
            property bool idle: player.state.nowPlaying === null
            property string position: player.state.positionStr
            property string loop: player.state.loopModeName
        }
    )");
    ASSERT_NE(root, nullptr) << harness.errors().toStdString();
    EXPECT_TRUE(root->property("idle").toBool());
    // Reported after the item was loaded, so the bindings have to update. 65 seconds are one
    // minute and five, shown as 1:05.
    player->reportPosition(65s);
    notifier->cycleLoopMode();
    EXPECT_EQ(root->property("position").toString(), "1:05");
    EXPECT_EQ(root->property("loop").toString(), "all");
}

} // namespace
} // namespace vorlan
