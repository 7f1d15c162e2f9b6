/*
 * Checks a device location source both with a module path that leads nowhere, where services read
 * as off and permission as denied, and with its default module. Permission rests on a grant file,
 * and each test points the grant directory at its own temporary one, so no test sees a grant left
 * by another.
 */
#include "host/plugins/geoclue_device_location.h"
#include "platform/platform_error.h"

#include "task_runner.h"
#include "temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vorlan::plugins {
namespace {

using platform::LocationPermission;
using namespace std::chrono_literals;

// Searches the files mapped into this process, so a load made by any code in it counts. A map that
// can't be opened also gives false.
bool positioningLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Positioning");
}

// A null module keeps the default path; a string that is merely empty would replace it.
GeoClueDeviceLocation::Options optionsIn(const test::TempDir &dir, const QString &module) {
    GeoClueDeviceLocation::Options options = GeoClueDeviceLocation::defaultOptions();
    options.grantDirectory = dir.file("data");
    if (!module.isNull())
        options.modulePath = module;
    return options;
}

TEST(GeoClueDeviceLocation, WithoutItsModuleServicesAreOffAndNothingFails) {
    test::TempDir dir;
    GeoClueDeviceLocation location(optionsIn(dir, dir.file("no-such-module.so")));
    EXPECT_FALSE(test::runTask(location.isLocationServiceEnabled()));
    EXPECT_EQ(test::runTask(location.checkPermission()), LocationPermission::Denied);
    EXPECT_EQ(test::runTask(location.requestPermission()), LocationPermission::Denied);
    EXPECT_FALSE(test::runTask(location.getLastKnownPosition()));
    try {
        test::runTask(location.getCurrentPosition({}));
        ADD_FAILURE() << "a position without a source";
    } catch (const platform::PlatformError &e) {
        EXPECT_EQ(e.code(), "services_off");
    }
    EXPECT_FALSE(QFile::exists(location.grantFilePath()))
        << "a request that could not be made grants nothing";
}

TEST(GeoClueDeviceLocation, ARememberedGrantReadsAsWhileInUseAcrossRuns) {
    test::TempDir dir;
    const auto options = optionsIn(dir, dir.file("no-such-module.so"));
    {
        GeoClueDeviceLocation first(options);
        EXPECT_EQ(test::runTask(first.checkPermission()), LocationPermission::Denied);
        // Written by hand, since a request through this module path is denied. The two objects
        // share nothing but the options and this file, so the second answer has to come from disk.
        test::writeFile(first.grantFilePath(), "granted\n");
    }
    GeoClueDeviceLocation second(options);
    EXPECT_EQ(test::runTask(second.checkPermission()), LocationPermission::WhileInUse);
    EXPECT_TRUE(second.grantFilePath().startsWith(dir.file("data")));
}

// Without GeoClue (as on CI) the real source must still answer every call, and in its bound.
TEST(GeoClueDeviceLocation, TheRealSourceAnswersWithoutHangingAndLoadsPositioningOnlyWhenAsked) {
    test::TempDir dir;
    GeoClueDeviceLocation location(optionsIn(dir, QString()));
    ASSERT_TRUE(QFile::exists(location.defaultOptions().modulePath))
        << "the module is built beside the plug-in";
    // Holds only if nothing earlier in the process loaded the library; the tests above name a
    // missing module.
    EXPECT_FALSE(positioningLoaded()) << "making the plug-in loads nothing";

    const bool enabled = test::runTask(location.isLocationServiceEnabled(), 30s);
    EXPECT_TRUE(positioningLoaded());
    test::runTask(location.checkPermission(), 30s);
    test::runTask(location.getLastKnownPosition(), 30s);
    if (enabled) {
        try {
            platform::PositionSettings settings;
            // This limit should end the request long before the 30 s given to runTask.
            settings.timeLimit = 2s;
            test::runTask(location.getCurrentPosition(settings), 30s);
        } catch (const platform::PlatformError &) {
            // No fix is a normal answer here.
        }
        test::runTask(location.requestPermission(), 30s);
    }
}

} // namespace
} // namespace vorlan::plugins
