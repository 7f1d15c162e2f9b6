/*
 * Holds the strings under which native plug-ins are registered, and an array that fixes their
 * sequence. An interface class takes its constant as kKey, which the registry compares as text, so
 * the host must register under exactly that string.
 */
#pragma once

#include <array>

namespace vorlan::platform {

// The fixed registration keys of the native plug-ins, in the order the host registers them.
namespace keys {
inline constexpr const char *kMediaSession = "MediaSessionPlugin";
inline constexpr const char *kAudioSession = "AudioSessionPlugin";
inline constexpr const char *kPushCore = "PushCorePlugin";
inline constexpr const char *kPushMessaging = "PushMessagingPlugin";
inline constexpr const char *kWebView = "WebViewPlugin";
inline constexpr const char *kLocalNotifications = "LocalNotificationsPlugin";
inline constexpr const char *kPhotoLibrary = "PhotoLibraryPlugin";
inline constexpr const char *kDeviceLocation = "DeviceLocationPlugin";
inline constexpr const char *kAudioPlayer = "AudioPlayerPlugin";
inline constexpr const char *kShareSheet = "ShareSheetPlugin";
inline constexpr const char *kPreferenceStore = "PreferenceStorePlugin";
inline constexpr const char *kSqlite = "SqlitePlugin";
inline constexpr const char *kLinkOpener = "LinkOpenerPlugin";
} // namespace keys

// The size is written out by hand: one entry too many fails to compile, while one too few compiles
// and leaves a null pointer at the end. Change 13 together with the list.
inline constexpr std::array<const char *, 13> kRegistrationOrder = {
    keys::kMediaSession, keys::kAudioSession,       keys::kPushCore,        keys::kPushMessaging,
    keys::kWebView,      keys::kLocalNotifications, keys::kPhotoLibrary,    keys::kDeviceLocation,
    keys::kAudioPlayer,  keys::kShareSheet,         keys::kPreferenceStore, keys::kSqlite,
    keys::kLinkOpener,
};

} // namespace vorlan::platform
