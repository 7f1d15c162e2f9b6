#pragma once

class QQuickWindow;

namespace vorlan::host {

// Test harness hook: with VORLAN_SMOKE_SCREENSHOT set to a file path, the window is saved there
// once it has drawn, and the app then quits with status 0.
void installSmokeHook(QQuickWindow &window);

} // namespace vorlan::host
