#pragma once

namespace vorlan::plugins {

// Who the app is to the desktop: the name of its desktop entry (without ".desktop"), which the
// media session, the notifications and the location service hand on, and the name it shows there.
inline constexpr const char *kDesktopEntry = "com.tesk.vorlan";
inline constexpr const char *kDisplayName = "VORLAN";

} // namespace vorlan::plugins
