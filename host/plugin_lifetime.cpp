#include "host/plugin_lifetime.h"

#include <cstdlib>
#include <utility>

namespace vorlan::host {
namespace {

platform::PluginRegistry *g_heldRegistry = nullptr;

void releaseAtExit() {
    if (platform::PluginRegistry *registry = std::exchange(g_heldRegistry, nullptr))
        registry->clear();
}

} // namespace

PluginLifetime::PluginLifetime(platform::PluginRegistry &registry) : m_registry(registry) {}

PluginLifetime::~PluginLifetime() {
    release();
}

void PluginLifetime::holdUntilExit() {
    // Handlers registered later run earlier: one registration per hold keeps the release ahead of
    // the statics created before this call.
    g_heldRegistry = &m_registry;
    std::atexit(releaseAtExit);
}

void PluginLifetime::release() {
    if (g_heldRegistry == &m_registry)
        g_heldRegistry = nullptr;
    m_registry.clear();
}

} // namespace vorlan::host
