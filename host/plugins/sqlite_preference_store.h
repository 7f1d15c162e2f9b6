#pragma once

#include "platform/preference_store.h"

#include <QHash>

#include <memory>

struct sqlite3;

namespace vorlan::plugins {

// Preferences kept in one SQLite file: one row per key with its type, read whole at open.
class SqlitePreferenceStore final : public platform::PreferenceStore {
    Q_OBJECT
public:
    // Reads the file when there is one. A missing one starts an empty store that makes its folder
    // and file at its first write, which fails when they cannot be made. A damaged file (not a
    // database, cut short, another layout, a folder) is moved aside beside it and a fresh store
    // starts. A file that can be read but not written is read, and its writes then fail one by
    // one. Nothing when no store can be had at the path at all (the reason in *error).
    static std::unique_ptr<SqlitePreferenceStore> open(const QString &filePath, QString *error = nullptr);
    // "preferences.sqlite" in the app's data directory.
    static QString defaultFilePath();
    // A row's type and text as read at open; none for a row that does not read.
    static std::optional<Value> decodeRow(const QString &type, const QString &text);

    ~SqlitePreferenceStore() override;

    std::optional<Value> value(const QString &key) const override;
    QStringList keys() const override;
    QCoro::Task<bool> setValue(const QString &key, Value value) override;
    QCoro::Task<bool> remove(const QString &key) override;
    QCoro::Task<bool> clear() override;

    QString filePath() const { return m_filePath; }

private:
    struct Reading;

    explicit SqlitePreferenceStore(QString filePath);
    // Reads the values through a fresh connection to the database (a path or a file: URI).
    Reading read(const QByteArray &databaseName, int openFlags);
    void closeConnection();
    // Makes the folder, the file and the table that a fresh store holds none of yet.
    bool prepareForWrites();
    // Runs one statement with its text parameters in a transaction of its own; logs a failure as
    // "<what> failed: <why>".
    bool transact(const QString &what, const char *sql, const QStringList &parameters);

    QString m_filePath;
    sqlite3 *m_db = nullptr;
    bool m_hasTable = false;
    bool m_preparedForWrites = false;
    QHash<QString, Value> m_values;
};

} // namespace vorlan::plugins
