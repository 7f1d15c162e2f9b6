#pragma once

class QQuickWindow;

namespace vorlan::host {

// Test harness hook, acting on the window's first drawn frame only:
// - VORLAN_SMOKE_SCREENSHOT set to a file path: the window is saved there VORLAN_SMOKE_SETTLE_MS
//   (default 1500) after that frame, and the app then quits with status 0.
// - VORLAN_SMOKE_FIRST_FRAME set to a file path: the steady clock's time of that frame, in
//   nanoseconds, is written there at once and the app quits with status 0; no screenshot is taken.
// - VORLAN_SMOKE_MEMORY set to a file path: VORLAN_SMOKE_SETTLE_MS after that frame, the lines
//   "VmHWM: <n> kB" and "VmRSS: <n> kB" of /proc/self/status are written there and the app quits
//   with status 0 (after the first frame's time, when that is asked for too); no screenshot.
// A scene that did not load quits with status 4, a file that could not be written with 3.
void installSmokeHook(QQuickWindow &window);

} // namespace vorlan::host
