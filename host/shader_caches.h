#pragma once

namespace vorlan::host {

// Mesa maps its on-disk shader cache into memory: on a full disk the render thread dies with
// SIGBUS when it touches the map. With no room in that cache's folder, Mesa's cache and Qt's own
// are left off, and shaders are compiled again at each start. Call before the application object.
void leaveShaderCachesOffAFullDisk();

} // namespace vorlan::host
