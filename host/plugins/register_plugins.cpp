/*
 * Builds the table of Linux plug-in factories and turns it into registered plug-ins. The table
 * starts as one empty entry per kind in the platform's order and is then filled in by key, so the
 * order of the implement calls does not affect the order of registration. Registration walks the
 * table, creates what has a factory and hands each plug-in over to the registry.
 */
#include "host/plugins/register_plugins.h"

#include "app/core/log.h"
#include "host/plugins/desktop_link_opener.h"
#include "host/plugins/desktop_share_sheet.h"
#include "host/plugins/freedesktop_notifications.h"
#include "host/plugins/geoclue_device_location.h"
#include "host/plugins/linux_audio_session.h"
#include "host/plugins/local_push_messaging.h"
#include "host/plugins/mpris_media_session.h"
#include "host/plugins/pictures_folder_photo_library.h"
#include "host/plugins/qt_audio_player.h"
#include "host/plugins/qt_sqlite_databases.h"
#include "host/plugins/sqlite_preference_store.h"
#include "host/plugins/webengine_web_view.h"
#include "platform/plugin_kinds.h"

namespace vorlan::plugins {

std::vector<PluginFactory> linuxPluginFactories(const PluginPaths &paths) {
    using namespace platform::keys;
    std::vector<PluginFactory> factories;
    for (const char *key : platform::kRegistrationOrder)
        factories.push_back({key, {}});
    // Fills the entry whose key matches. A key that is not in kRegistrationOrder matches nothing
    // and its creator is dropped, so a new kind has to be listed there as well.
    auto implement = [&](const char *key, std::function<std::unique_ptr<QObject>()> create) {
        for (auto &factory : factories) {
            // Keys are C strings and are compared by content, not by pointer.
            if (qstrcmp(factory.key, key) == 0)
                factory.create = std::move(create);
        }
    };
    implement(kMediaSession, [] { return std::make_unique<MprisMediaSession>(); });
    implement(kAudioSession, [] { return std::make_unique<LinuxAudioSession>(); });
    implement(kLocalNotifications, [] {
        // The session bus is looked up when the factory runs, not when the table is built.
        return std::make_unique<FreedesktopNotifications>(
            QString::fromLatin1(FreedesktopNotifications::kDefaultService), QDBusConnection::sessionBus(),
            FreedesktopNotifications::defaultScheduling());
    });
    implement(kPushCore, [] { return std::make_unique<LocalPushCore>(); });
    implement(kPushMessaging, [] { return std::make_unique<LocalPushMessaging>(); });
    // Only a challenge loads the web engine; registering costs nothing.
    implement(kWebView,
              [] { return std::make_unique<WebEngineWebView>(WebViewSettings::fromEnvironment()); });
    implement(kDeviceLocation, [] { return std::make_unique<GeoClueDeviceLocation>(); });
    implement(kAudioPlayer, [] { return std::make_unique<QtAudioPlayer>(); });
    // The path is copied into the closure, because the factory can outlive the paths argument.
    implement(kPreferenceStore, [file = paths.preferenceFile]() -> std::unique_ptr<QObject> {
        QString error;
        auto store = SqlitePreferenceStore::open(file, &error);
        if (!store)
            logLine(QStringLiteral("[startup] preference store unavailable: ") + error);
        // A null store is passed on after the log line; registration skips it and carries on with
        // the next kind.
        return store;
    });
    implement(kSqlite, [] { return std::make_unique<QtSqliteDatabases>(); });
    implement(kLinkOpener, [] { return std::make_unique<DesktopLinkOpener>(); });
    implement(kPhotoLibrary, [] { return std::make_unique<PicturesFolderPhotoLibrary>(); });
    implement(kShareSheet, [] { return std::make_unique<DesktopShareSheet>(); });
    return factories;
}

void registerGeneratedPlugins(platform::PluginRegistry &registry, const PluginPaths &paths) {
    for (const PluginFactory &factory : linuxPluginFactories(paths)) {
        // Calling an empty std::function would throw, so kinds without an implementation are
        // passed over first.
        if (!factory.create)
            continue;
        if (auto plugin = factory.create())
            registry.registerPlugin(QString::fromLatin1(factory.key), std::move(plugin));
    }
}

void registerGeneratedPlugins(platform::PluginRegistry &registry) {
    registerGeneratedPlugins(registry, PluginPaths{SqlitePreferenceStore::defaultFilePath()});
}

} // namespace vorlan::plugins
