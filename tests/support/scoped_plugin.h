/*
 * Swaps a plug-in in the shared registry for the lifetime of one object. Construction takes out
 * whatever is registered under the interface's key and registers a new implementation; destruction
 * undoes both steps. Scopes for the same key must therefore end in reverse order.
 */
#pragma once

#include "platform/plugin_registry.h"

#include <memory>

namespace vorlan::test {

// Puts a plug-in into the process-wide registry for one test and restores what was there.
template <typename Interface, typename Impl = Interface> class ScopedPlugin {
public:
    template <typename... Args> explicit ScopedPlugin(Args &&...args) {
        auto &registry = platform::PluginRegistry::instance();
        const QString key = QString::fromLatin1(Interface::kKey);
        m_previous = registry.take(key);
        auto plugin = std::make_unique<Impl>(std::forward<Args>(args)...);
        m_plugin = plugin.get();
        registry.registerPlugin(key, std::move(plugin));
    }
    ~ScopedPlugin() {
        auto &registry = platform::PluginRegistry::instance();
        const QString key = QString::fromLatin1(Interface::kKey);
        // Taking the test's plug-in out comes first, freeing the key for the earlier one; with
        // none saved, the key stays empty.
        registry.take(key);
        if (m_previous)
            registry.registerPlugin(key, std::move(m_previous));
    }
    ScopedPlugin(const ScopedPlugin &) = delete;
    ScopedPlugin &operator=(const ScopedPlugin &) = delete;

    Impl &operator*() const { return *m_plugin; }
    Impl *operator->() const { return m_plugin; }
    Impl *get() const { return m_plugin; }

private:
    // Not owning: the registry holds the plug-in.
    Impl *m_plugin = nullptr;
    std::unique_ptr<QObject> m_previous;
};

} // namespace vorlan::test
