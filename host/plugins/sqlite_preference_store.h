#pragma once

#include "platform/preference_store.h"

#include <QHash>

#include <memory>

namespace vorlan::plugins {

// Preferences kept in one SQLite file: one row per key with its type, read whole at open.
class SqlitePreferenceStore final : public platform::PreferenceStore {
    Q_OBJECT
public:
    // Opens or creates the file; nothing when it cannot be opened or read (the reason in *error).
    static std::unique_ptr<SqlitePreferenceStore> open(const QString &filePath, QString *error = nullptr);
    // "preferences.sqlite" in the app's data directory.
    static QString defaultFilePath();

    ~SqlitePreferenceStore() override;

    std::optional<Value> value(const QString &key) const override;
    QStringList keys() const override;
    QCoro::Task<bool> setValue(const QString &key, Value value) override;
    QCoro::Task<bool> remove(const QString &key) override;
    QCoro::Task<bool> clear() override;

    QString filePath() const { return m_filePath; }

private:
    SqlitePreferenceStore(QString connectionName, QString filePath);
    bool loadAll(QString *error);
    bool write(const QString &key, const Value &value);
    bool erase(const QString *key);

    QString m_connectionName;
    QString m_filePath;
    QHash<QString, Value> m_values;
};

} // namespace vorlan::plugins
