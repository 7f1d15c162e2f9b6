#pragma once

#include "platform/plugin_registry.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vorlan::plugins {

struct PluginFactory {
    const char *key;
    // Empty for a kind that has no implementation on this platform yet.
    std::function<std::unique_ptr<QObject>()> create;
};

struct PluginPaths {
    QString preferenceFile;
};

// Every plug-in kind in registration order, with the Linux implementation where there is one.
std::vector<PluginFactory> linuxPluginFactories(const PluginPaths &paths);

// Fills the registry in the fixed order; a kind without an implementation, or one that cannot
// start here, stays unregistered and the app treats it as unavailable.
void registerGeneratedPlugins(platform::PluginRegistry &registry, const PluginPaths &paths);
void registerGeneratedPlugins(platform::PluginRegistry &registry);

} // namespace vorlan::plugins
