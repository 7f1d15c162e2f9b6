#pragma once

#include "platform/plugin_registry.h"

namespace vorlan::host {

// Releases the registry's plug-ins, last registered first, while Qt's own objects still stand.
// Two ways out need it: the normal return from main, where this guard goes before the
// application object, and an exit() from inside the event loop (Qt's X11 backend calls it when
// the display goes), where nothing on main's stack is destroyed and the process-wide statics go
// in reverse order of their creation: a plug-in released after Qt's D-Bus or SQL machinery
// crashes or waits forever on a thread that has already stopped.
class PluginLifetime {
public:
    explicit PluginLifetime(platform::PluginRegistry &registry);
    ~PluginLifetime();
    PluginLifetime(const PluginLifetime &) = delete;
    PluginLifetime &operator=(const PluginLifetime &) = delete;

    // Call once the plug-ins are registered: an exit() from then on releases them before every
    // static created so far, which includes what the plug-ins' construction set up in Qt.
    void holdUntilExit();
    void release();

private:
    platform::PluginRegistry &m_registry;
};

} // namespace vorlan::host
