#pragma once

#include "platform/error.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vorlan::platform {

// Thrown when the app reaches for a native service that the host did not register.
class PluginUnavailableError : public Error {
public:
    explicit PluginUnavailableError(const QString &key);
    const QString &key() const { return m_key; }

private:
    QString m_key;
};

// Name-to-object table that the host fills before the app starts and the app only reads.
class PluginRegistry {
public:
    static PluginRegistry &instance();

    // Registering a key twice replaces the earlier plug-in but keeps its place in the order.
    void registerPlugin(const QString &key, std::unique_ptr<QObject> plugin);
    // Removes a plug-in and hands it back (tests swap fakes in and out this way).
    std::unique_ptr<QObject> take(const QString &key);
    QObject *find(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != nullptr; }
    QStringList keys() const;
    void clear();

    template <typename T> T *get() const { return qobject_cast<T *>(find(QString::fromLatin1(T::kKey))); }

    template <typename T> T &require() const {
        if (T *plugin = get<T>())
            return *plugin;
        throw PluginUnavailableError(QString::fromLatin1(T::kKey));
    }

private:
    struct Entry {
        QString key;
        std::unique_ptr<QObject> plugin;
    };
    std::vector<Entry> m_entries;
};

} // namespace vorlan::platform
