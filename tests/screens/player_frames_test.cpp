#include "player_rig.h"
#include "qml_harness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

using namespace std::chrono_literals;

// The player screen while Al-Fatihah plays whole, with its first verse's four words three
// seconds each. A frame is put on the screen only when the render loop had an update asked by
// the scene; a window update asked here renders without one, so after each report a frame of
// our own says whether the report drew.
class PlayerFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sources.readings.insert(1, test::readingOf(1, {QStringLiteral(u"بسم الله الرحمن الرحيم"),
                                                       QStringLiteral(u"الحمد لله رب العالمين")}));
        sources.timings = test::timingsOf({{1, 0, 12000}, {2, 12000, 20000}});
        test::FakeSpotlightSources *fake = &sources;
        PlayerSpotlightDataFamily::resetInstanceForTests([fake] { return fake->sources(); });
        rig.audio.durationOnLoad = 20s;
        rig.playSurah(test::PlayerRig::surah(1, 2, "Al-Fatihah"));
        // Past four seconds, so that previous already restarts the track.
        rig.audio.reportPosition(4200ms);
        rig.audio.reportBuffered(4200ms);

        QQuickItem *root =
            harness.loadInline("import QtQuick\nimport Vorlan\n"
                               "PlayerScreen { property var testPlayer: null; player: testPlayer }");
        ASSERT_NE(root, nullptr) << harness.errors().toStdString();
        root->setProperty("testPlayer", QVariant::fromValue(rig.player()));
        QObject::connect(&harness.view(), &QQuickWindow::frameSwapped, [this] { ++swapped; });
        QObject::connect(&harness.view(), &QQuickWindow::afterAnimating, [this] { ++rendered; });
        ASSERT_TRUE(harness.showAndWaitForFrame());
        QObject *spot = harness.find("playerSpotlight")->property("spotlight").value<QObject *>();
        ASSERT_TRUE(test::waitUntil([&] { return spot->property("kind").toInt() == 3; })) << "a verse shown";
        ASSERT_EQ(spot->property("windowIdentity").toString(), "0-2-1") << "the second word";
        // The orb grows to its playing size once the screen meets the player.
        QQuickItem *orb = harness.find("heroPlayOrb");
        ASSERT_TRUE(test::waitUntil([&] { return orb->scale() == 1.0; }));
        ASSERT_TRUE(probe());
    }
    void TearDown() override { PlayerSpotlightDataFamily::resetInstanceForTests(); }

    // Frames put on the screen since the last probe, once the window has rendered once more.
    int framesSinceProbe() {
        const int before = rendered;
        harness.view().requestUpdate();
        if (!test::waitUntil([&] { return rendered > before; }))
            return -1;
        return std::exchange(swapped, 0);
    }
    bool probe() { return framesSinceProbe() >= 0; }

    test::FakeSpotlightSources sources;
    test::PlayerRig rig;
    test::QmlHarness harness{{1000, 1400}};
    int swapped = 0;
    int rendered = 0;
};

TEST_F(PlayerFramesTest, AReportDrawsOnlyWhenWhatIsShownChanges) {
    // Within the shown second and word: the clock, the slider and its buffered part, and the words
    // stay.
    for (int step = 1; step <= 7; ++step) {
        // A stream's buffered part follows the position.
        rig.audio.reportPosition(4200ms + step * 100ms);
        rig.audio.reportBuffered(4200ms + step * 100ms);
        EXPECT_EQ(framesSinceProbe(), 0) << "a report at " << 4200 + step * 100 << " ms";
    }
    EXPECT_EQ(harness.find("elapsedTime")->property("text").toString(), "0:04");

    // The next second: one frame for the clock and the slider, and none after it.
    rig.audio.reportPosition(5000ms);
    rig.audio.reportBuffered(5000ms);
    EXPECT_EQ(framesSinceProbe(), 1);
    EXPECT_EQ(framesSinceProbe(), 0);
    EXPECT_EQ(harness.find("elapsedTime")->property("text").toString(), "0:05");
    rig.audio.reportPosition(5100ms);
    EXPECT_EQ(framesSinceProbe(), 0);
}

} // namespace
} // namespace vorlan
