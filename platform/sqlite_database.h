#pragma once

#include "platform/plugin_kinds.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace vorlan::platform {

// One open SQLite file. Statement texts are fixed by the caller's code; every value that comes
// from elsewhere goes in as a bound "?" argument. Failures throw PlatformError.
class SqliteDatabase {
public:
    virtual ~SqliteDatabase() = default;
    virtual QString filePath() const = 0;
    // Runs one statement; answers the number of rows it changed.
    virtual int execute(const QString &sql, const QVariantList &args = {}) = 0;
    // Runs one query; answers its rows, each as column name to value.
    virtual QList<QVariantMap> select(const QString &sql, const QVariantList &args = {}) = 0;
};

// Opens SQLite database files for the app's download caches.
class SqliteDatabases : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kKey = keys::kSqlite;
    using QObject::QObject;

    // Opens or creates the file (and its folder); throws PlatformError when it cannot.
    virtual std::unique_ptr<SqliteDatabase> open(const QString &filePath) = 0;
};

} // namespace vorlan::platform
