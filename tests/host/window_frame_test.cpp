#include "host/window_frame.h"

#include <gtest/gtest.h>

namespace vorlan::host {
namespace {

struct FrameCase {
    const char *name;
    FrameYUp visible;
    FrameYUp expected;
};

class InitialFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(InitialFrameTest, MatchesTheScreenRule) {
    const FrameCase &c = GetParam();
    const FrameYUp frame = initialFrame(c.visible);
    EXPECT_NEAR(frame.x, c.expected.x, 1e-9);
    EXPECT_NEAR(frame.y, c.expected.y, 1e-9);
    EXPECT_NEAR(frame.width, c.expected.width, 1e-9);
    EXPECT_NEAR(frame.height, c.expected.height, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, InitialFrameTest,
    ::testing::Values(FrameCase{"laptop", {0, 0, 1440, 875}, {160, 0, 1120, 875}},
                      FrameCase{"wide", {0, 0, 2560, 1415}, {358.4, 56.6, 1843.2, 1358.4}},
                      FrameCase{"small", {0, 0, 1000, 700}, {0, 0, 1000, 700}},
                      FrameCase{"left_of_main", {-1920, 0, 1920, 1055}, {-1651.2, 0, 1382.4, 1055}},
                      FrameCase{"dock_below", {0, 25, 1728, 1085}, {241.92, 25, 1244.16, 1085}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InitialOuterGeometry, PutsTheTopEdgeAtTheTopOfTheAvailableArea) {
    // 2560 x 1415 with a 25 px panel at the top: y-down top is the panel's bottom edge.
    const QRect outer = initialOuterGeometry(QRect(0, 25, 2560, 1415));
    EXPECT_EQ(outer, QRect(358, 25, 1843, 1358));
    // A screen right of the main one keeps its horizontal offset.
    EXPECT_EQ(initialOuterGeometry(QRect(1440, 0, 1440, 875)), QRect(1600, 0, 1120, 875));
}

TEST(MinimumOuterSize, NeverExceedsTheVisibleArea) {
    EXPECT_EQ(minimumOuterSize({1440, 875}), QSize(980, 875));
    EXPECT_EQ(minimumOuterSize({900, 700}), QSize(900, 700));
    EXPECT_EQ(minimumOuterSize({2560, 1415}), QSize(980, 920));
}

struct ClientCase {
    const char *name;
    QRect outer;
    QMargins margins;
    QRect client;
};

class ClientGeometryTest : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientGeometryTest, SubtractsTheDecorations) {
    const ClientCase &c = GetParam();
    EXPECT_EQ(clientGeometryFor(c.outer, c.margins), c.client);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ClientGeometryTest,
    ::testing::Values(ClientCase{"title_bar", {100, 0, 1120, 875}, {2, 30, 2, 2}, {102, 30, 1116, 843}},
                      // the rule's frame on a 1000 px screen under a 20 px title bar and 5 px bottom edge
                      ClientCase{"screen_tall", {224, 0, 1152, 1000}, {1, 20, 1, 5}, {225, 20, 1150, 975}},
                      ClientCase{"no_decorations", {0, 0, 800, 600}, {}, {0, 0, 800, 600}},
                      // decorations larger than the frame leave an empty client, never a negative one
                      ClientCase{"decorations_fill_it", {0, 0, 20, 20}, {15, 15, 15, 15}, {15, 15, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorlan::host
