#pragma once

#include "platform/preference_store.h"

#include <QHash>

#include <memory>

class QSqlError;

namespace vorlan::plugins {

// Preferences kept in one SQLite file: one row per key with its type, read whole at open.
class SqlitePreferenceStore final : public platform::PreferenceStore {
    Q_OBJECT
public:
    // Opens or creates the file. A damaged file (not a database, cut short, another layout, a
    // folder) is moved aside beside it and a fresh store starts. A file that can be read but not
    // written is read, and its writes then fail one by one. Nothing when no store can be had at
    // the path at all (the reason in *error).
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
    struct Reading;

    SqlitePreferenceStore(QString connectionName, QString filePath);
    // Reads the values through a fresh connection to the database (a path or a file: URI).
    Reading read(const QString &databaseName, const QString &options);
    void closeConnection();
    bool loadAll(QSqlError *error);
    bool write(const QString &key, const Value &value);
    bool erase(const QString *key);

    QString m_connectionName;
    QString m_filePath;
    QHash<QString, Value> m_values;
};

} // namespace vorlan::plugins
