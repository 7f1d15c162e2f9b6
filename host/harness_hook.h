#pragma once

class QQuickWindow;

namespace vorlan::host {

// Test harness hook for a run driven from outside the process, idle unless VORLAN_HARNESS_DIR
// names a folder. Then, every 100 ms:
// - "state.json" there holds the router's location, whether the intro still shows, and the
//   rectangles, in device pixels of the window, of the visible items named in VORLAN_HARNESS_ITEMS
//   (object names, separated by commas);
// - a file "shot" there holding a path asks for a screenshot of the window at that path; the
//   request file is removed once the picture is saved.
void installHarnessHook(QQuickWindow &window);

} // namespace vorlan::host
