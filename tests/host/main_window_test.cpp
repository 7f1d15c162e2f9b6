/*
 * Checks how the main window is prepared before it is shown, and which plug-ins end up in the
 * registry. The window tests call prepare with and without a screen, then compare geometry and
 * minimum size with the results of the host's own sizing functions. The registration tests fill a
 * fresh local registry through registerGeneratedPlugins, giving it a preference file in a
 * temporary folder. They then look at the order of the keys, at the type of the object behind a
 * key, and at what happens when that file cannot be opened. No registry is shared between tests,
 * so they may run in any order.
 */
#include "host/main_window.h"
#include "host/plugins/register_plugins.h"
#include "host/window_frame.h"
#include "platform/audio_player.h"
#include "platform/audio_session.h"
#include "platform/device_location.h"
#include "platform/link_opener.h"
#include "platform/local_notifications.h"
#include "platform/media_session.h"
#include "platform/photo_library.h"
#include "platform/plugin_kinds.h"
#include "platform/preference_store.h"
#include "platform/push_messaging.h"
#include "platform/share_sheet.h"
#include "platform/sqlite_database.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace vorlan::host {
namespace {

TEST(MainWindow, WithoutAScreenKeepsItsFrameButStillSetsMinimumAndRegisters) {
    MainWindow window;
    // A frame is set before prepare so that "unchanged" can be told from a default geometry.
    // Without a screen there is nothing to compute a size from, and prepare must leave these four
    // numbers alone.
    window.setGeometry(10, 20, 640, 480);
    platform::PluginRegistry registry;
    bool registered = false;
    // The null screen must skip the sizing step alone: the callback still has to run, or an app
    // started without a screen would have no plug-ins.
    window.prepare(nullptr, registry, [&](platform::PluginRegistry &) { registered = true; });
    EXPECT_EQ(window.geometry(), QRect(10, 20, 640, 480));
    EXPECT_EQ(window.minimumSize(), kMinimumWindowSize);
    EXPECT_TRUE(registered);
}

TEST(MainWindow, SizesItselfFromTheScreen) {
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    MainWindow window;
    platform::PluginRegistry registry;
    // The registration callback is left empty here because this test looks at sizes only.
    window.prepare(screen, registry, {});
    const QRect available = screen->availableGeometry();
    EXPECT_EQ(window.geometry(), initialOuterGeometry(available)); // offscreen windows have no decorations
    // With a screen the minimum is worked out from the available size, unlike the fixed
    // kMinimumWindowSize that applies when there is no screen.
    EXPECT_EQ(window.minimumSize(), minimumOuterSize(available.size()));
}

TEST(MainWindow, ComesToTheFrontOnlyOnceTheAppHasShownIt) {
    MainWindow window;
    platform::PluginRegistry registry;
    window.prepare(QGuiApplication::primaryScreen(), registry, {});
    // Called after prepare but before show: a request to come forward that arrives this early must
    // not make the window visible.
    window.bringToFront();
    EXPECT_FALSE(window.isVisible()) << "the app shows its window when its scene is ready";

    window.show();
    // Minimizing after show gives bringToFront a flag to clear. A minimized window still counts as
    // visible in Qt, so the check on the window state is the one that proves it was restored.
    window.setWindowStates(Qt::WindowMinimized);
    window.bringToFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowStates() & Qt::WindowMinimized);
}

TEST(RegisterPlugins, RegistersImplementedKindsInTheFixedOrder) {
    test::TempDir dir;
    platform::PluginRegistry registry;
    // The temporary folder exists, so the preference store can open its file and its key appears
    // in the list below. With an unusable path that key would be missing.
    plugins::registerGeneratedPlugins(registry, {dir.file("prefs.sqlite")});

    const QStringList keys = registry.keys();
    EXPECT_EQ(keys,
              (QStringList{"MediaSessionPlugin", "AudioSessionPlugin", "PushCorePlugin",
                           "PushMessagingPlugin", "WebViewPlugin", "LocalNotificationsPlugin",
                           "PhotoLibraryPlugin", "DeviceLocationPlugin", "AudioPlayerPlugin",
                           "ShareSheetPlugin", "PreferenceStorePlugin", "SqlitePlugin", "LinkOpenerPlugin"}));
    // Whatever is registered follows the order of the full table.
    qsizetype last = -1;
    // Each key is looked up in the full table and its position must be greater than the one
    // before. Positions 0, 1, 4 pass, while 0, 4, 1 fail at the last step, and a repeated key
    // fails too because equal is not greater.
    for (const QString &key : keys) {
        const auto it = std::find_if(platform::kRegistrationOrder.begin(), platform::kRegistrationOrder.end(),
                                     [&](const char *k) { return key == QLatin1String(k); });
        // This has to stop the test: for a key that is not in the table the iterator is the end,
        // and the index computed from it would look like a valid large position.
        ASSERT_NE(it, platform::kRegistrationOrder.end()) << key.toStdString();
        const qsizetype index = it - platform::kRegistrationOrder.begin();
        EXPECT_GT(index, last);
        last = index;
    }
}

// Each key holds an object of its kind, which is what the app asks the registry for.
TEST(RegisterPlugins, EachKeyHoldsARealObjectOfItsKind) {
    test::TempDir dir;
    platform::PluginRegistry registry;
    plugins::registerGeneratedPlugins(registry, {dir.file("prefs.sqlite")});
    // Pairs a key with a cast to the interface expected behind it. The lambdas capture nothing, so
    // they convert to plain function pointers. WebViewPlugin, which the order test lists, has no
    // row here.
    const struct {
        const char *key;
        bool (*isOfItsKind)(QObject *);
    } kinds[] = {
        {"MediaSessionPlugin",
         [](QObject *o) { return qobject_cast<platform::MediaSession *>(o) != nullptr; }},
        {"AudioSessionPlugin",
         [](QObject *o) { return qobject_cast<platform::AudioSession *>(o) != nullptr; }},
        {"PushCorePlugin", [](QObject *o) { return qobject_cast<platform::PushCore *>(o) != nullptr; }},
        {"PushMessagingPlugin",
         [](QObject *o) { return qobject_cast<platform::PushMessaging *>(o) != nullptr; }},
        {"LocalNotificationsPlugin",
         [](QObject *o) { return qobject_cast<platform::LocalNotifications *>(o) != nullptr; }},
        {"PhotoLibraryPlugin",
         [](QObject *o) { return qobject_cast<platform::PhotoLibrary *>(o) != nullptr; }},
        {"DeviceLocationPlugin",
         [](QObject *o) { return qobject_cast<platform::DeviceLocation *>(o) != nullptr; }},
        {"AudioPlayerPlugin", [](QObject *o) { return qobject_cast<platform::AudioPlayer *>(o) != nullptr; }},
        {"ShareSheetPlugin", [](QObject *o) { return qobject_cast<platform::ShareSheet *>(o) != nullptr; }},
        {"PreferenceStorePlugin",
         [](QObject *o) { return qobject_cast<platform::PreferenceStore *>(o) != nullptr; }},
        {"SqlitePlugin", [](QObject *o) { return qobject_cast<platform::SqliteDatabases *>(o) != nullptr; }},
        {"LinkOpenerPlugin", [](QObject *o) { return qobject_cast<platform::LinkOpener *>(o) != nullptr; }},
    };
    for (const auto &kind : kinds) {
        QObject *plugin = registry.find(QLatin1String(kind.key));
        // A missing key must end the test here, since the failure message below reads the object's
        // meta-object.
        ASSERT_NE(plugin, nullptr) << kind.key;
        EXPECT_TRUE(kind.isOfItsKind(plugin)) << kind.key << " holds a " << plugin->metaObject()->className();
    }
}

TEST(RegisterPlugins, AStoreThatCannotOpenStaysUnregistered) {
    test::TempDir dir;
    // A file where the store's folder should be: no store can be had at that path.
    QFile blocker(dir.file("taken"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::PluginRegistry registry;
    plugins::registerGeneratedPlugins(registry, {dir.file("taken/prefs.sqlite")});
    EXPECT_FALSE(registry.contains("PreferenceStorePlugin"));
    // The link opener comes last in the expected order above, so finding it shows that a store
    // that failed earlier did not stop the registrations after it.
    EXPECT_TRUE(registry.contains("LinkOpenerPlugin"));
}

} // namespace
} // namespace vorlan::host
