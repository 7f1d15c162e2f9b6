/*
 * Owns the plug-ins in one vector and finds them by a linear search on the key. The vector's order
 * carries meaning: keys() reports it and clear() unwinds it from the back.
 */
#include "platform/plugin_registry.h"

namespace vorlan::platform {

PluginUnavailableError::PluginUnavailableError(const QString &key)
    : Error(QStringLiteral("The native service \"%1\" is not available on this system.").arg(key)),
      m_key(key) {}

PluginRegistry &PluginRegistry::instance() {
    static PluginRegistry registry;
    return registry;
}

void PluginRegistry::registerPlugin(const QString &key, std::unique_ptr<QObject> plugin) {
    for (Entry &entry : m_entries) {
        if (entry.key == key) {
            // The assignment destroys the plug-in held so far, so pointers that find() gave out
            // for it dangle from here on.
            entry.plugin = std::move(plugin);
            return;
        }
    }
    m_entries.push_back({key, std::move(plugin)});
}

std::unique_ptr<QObject> PluginRegistry::take(const QString &key) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key) {
            // Ownership has to leave the entry before erase, which would otherwise destroy the
            // plug-in. Registering the key again later appends it at the end.
            std::unique_ptr<QObject> plugin = std::move(it->plugin);
            m_entries.erase(it);
            return plugin;
        }
    }
    return nullptr;
}

QObject *PluginRegistry::find(const QString &key) const {
    for (const Entry &entry : m_entries) {
        if (entry.key == key)
            return entry.plugin.get();
    }
    return nullptr;
}

QStringList PluginRegistry::keys() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const Entry &entry : m_entries)
        out << entry.key;
    return out;
}

void PluginRegistry::clear() {
    // Destroy in reverse order of registration, as a process exit would.
    while (!m_entries.empty())
        m_entries.pop_back();
}

} // namespace vorlan::platform
