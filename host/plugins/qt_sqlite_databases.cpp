/*
 * Opens SQLite files through Qt SQL and runs statements with bound arguments on them. Opening
 * makes the folder, registers a connection under a fresh name and probes the file, then hands over
 * an object that owns the connection until its destructor unregisters it. Statements look the
 * connection up by name and share one prepare, bind and execute path; failures are thrown as
 * PlatformError with the code sql_open, sql_prepare or sql_exec.
 */
#include "host/plugins/qt_sqlite_databases.h"

#include "platform/platform_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

namespace vorlan::plugins {
namespace {

// Qt keeps connections in a process-wide registry, where adding a name again replaces the earlier
// connection. The counter gives vorlan-sqlite-0, vorlan-sqlite-1 and so on, so two opens of one
// file stay apart.
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("vorlan-sqlite-%1").arg(counter.fetch_add(1));
}

class QtSqliteDatabase final : public platform::SqliteDatabase {
public:
    QtSqliteDatabase(QString connectionName, QString filePath)
        : m_connectionName(std::move(connectionName)), m_filePath(std::move(filePath)) {}

    ~QtSqliteDatabase() override {
        {
            // This handle must be gone before removeDatabase, which expects no user of the
            // connection, hence the inner scope.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }

    QString filePath() const override { return m_filePath; }
    const QString &connectionName() const { return m_connectionName; }

    int execute(const QString &sql, const QVariantList &args) override {
        QSqlQuery query = run(sql, args);
        return query.numRowsAffected();
    }

    QList<QVariantMap> select(const QString &sql, const QVariantList &args) override {
        QSqlQuery query = run(sql, args);
        QList<QVariantMap> rows;
        while (query.next()) {
            const QSqlRecord record = query.record();
            QVariantMap row;
            // Rows are keyed by column name, so of two columns with the same name the later one
            // wins.
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), record.value(i));
            rows.append(row);
        }
        return rows;
    }

private:
    QSqlQuery run(const QString &sql, const QVariantList &args) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw platform::PlatformError(QStringLiteral("sql_prepare"), query.lastError().text());
        // Arguments bind by position, the first to the first placeholder.
        for (const QVariant &arg : args)
            query.addBindValue(arg);
        if (!query.exec())
            throw platform::PlatformError(QStringLiteral("sql_exec"), query.lastError().text());
        return query;
    }

    QString m_connectionName;
    QString m_filePath;
};

} // namespace

std::unique_ptr<platform::SqliteDatabase> QtSqliteDatabases::open(const QString &filePath) {
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || !QDir().mkpath(info.absolutePath()))
        throw platform::PlatformError(QStringLiteral("sql_open"),
                                      QStringLiteral("cannot create the folder of \"%1\"").arg(filePath));
    auto database = std::make_unique<QtSqliteDatabase>(nextConnectionName(), filePath);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), database->connectionName());
        db.setDatabaseName(filePath);
        if (!db.open())
            error = db.lastError().text();
        // Opening is lazy in SQLite; a file that is not a database shows on the first read.
        else if (QSqlQuery probe(db); !probe.exec(QStringLiteral("PRAGMA schema_version")))
            error = probe.lastError().text();
    }
    // Thrown only after the handles above are gone, because unwinding destroys the database object
    // and with it the connection.
    if (!error.isEmpty())
        throw platform::PlatformError(QStringLiteral("sql_open"), error);
    return database;
}

} // namespace vorlan::plugins
