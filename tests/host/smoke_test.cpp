#include "app_process.h"
#include "artifacts.h"
#include "private_session_bus.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace vorlan::test {
namespace {

using namespace std::chrono_literals;

struct SmokeCase {
    const char *name;
    bool sessionBus; // false: the app runs alone, as on a desktop without one
    const char *shot;
};

class Executable : public ::testing::TestWithParam<SmokeCase> {};

TEST_P(Executable, StartsShowsItsWindowAndSavesAScreenshot) {
    const SmokeCase &c = GetParam();
    std::unique_ptr<PrivateSessionBus> bus;
    if (c.sessionBus) {
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->isValid()) << bus->error().toStdString();
    }
    const QString shot = test::artifactsDir() + QStringLiteral("/%1").arg(QLatin1String(c.shot));
    QFile::remove(shot);
    AppProcess app(bus ? bus->address() : kNoBusAddress);
    app.setEnvironment("VORLAN_SMOKE_SCREENSHOT", shot);
    app.setEnvironment("VORLAN_SMOKE_SETTLE_MS", "300");
    ASSERT_TRUE(app.start());
    const bool finished = app.waitForExit(60s);
    const std::string output = app.output().toStdString();
    ASSERT_TRUE(finished) << output;
    EXPECT_FALSE(app.crashed()) << output;
    EXPECT_EQ(app.exitCode(), 0) << output;

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << output;
    // Nearly all of the 800 x 600 offscreen screen: its thin decorations come off the client.
    EXPECT_GE(image.width(), 780);
    EXPECT_GE(image.height(), 580);
    // The data directory was redirected, so what the app keeps landed there (the preference file
    // only comes with the first value saved).
    EXPECT_TRUE(QFileInfo(app.home("data/Vorlan")).isDir()) << output;
}

// Sound, positioning and the captcha's web engine come from modules loaded on first use: starting
// links none of them.
TEST(ExecutableLibraries, LinkNoMediaPositioningOrWebEngineLibraryAtStart) {
    const QString libraries = toolOutput(QStringLiteral("ldd"), {QStringLiteral(VORLAN_EXECUTABLE)});
    ASSERT_TRUE(libraries.contains(QLatin1String("libQt6Quick"))) << libraries.toStdString();
    for (const char *name : {"libQt6Multimedia", "libpulse", "libQt6Positioning", "libsndfile",
                             "libQt6WebEngine", "libQt6WebChannel"})
        EXPECT_FALSE(libraries.contains(QLatin1String(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Buses, Executable,
                         ::testing::Values(SmokeCase{"private_bus", true, "smoke-main-window.png"},
                                           SmokeCase{"no_bus", false, "smoke-main-window-no-bus.png"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorlan::test
