#pragma once

#include "platform/sqlite_database.h"

namespace vorlan::plugins {

// SQLite files through Qt Sql's QSQLITE driver, one named connection per open file.
class QtSqliteDatabases final : public platform::SqliteDatabases {
    Q_OBJECT
public:
    using SqliteDatabases::SqliteDatabases;
    std::unique_ptr<platform::SqliteDatabase> open(const QString &filePath) override;
};

} // namespace vorlan::plugins
