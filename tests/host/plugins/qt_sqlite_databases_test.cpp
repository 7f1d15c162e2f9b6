/*
 * Opens SQLite files in a temporary folder through QtSqliteDatabases and checks what the returned
 * handles store, count and refuse. The fixture is built anew for each test, so no rows pass from
 * one test to the next. Errors are expected as PlatformError, both when a file is opened and when
 * a statement runs.
 */
#include "host/plugins/qt_sqlite_databases.h"
#include "platform/platform_error.h"
#include "temp_dir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vorlan::plugins {
namespace {

class QtSqliteDatabasesTest : public ::testing::Test {
protected:
    // Opening the same name twice in one test is fine: IF NOT EXISTS leaves the table and its rows
    // as they were.
    std::unique_ptr<platform::SqliteDatabase> openWithTable(const QString &name) {
        auto db = databases.open(dir.file(name));
        db->execute("CREATE TABLE IF NOT EXISTS items (key TEXT PRIMARY KEY, size INTEGER, note TEXT)");
        return db;
    }
    test::TempDir dir;
    QtSqliteDatabases databases;
};

TEST_F(QtSqliteDatabasesTest, BoundValuesAreStoredAsDataNotAsStatements) {
    auto db = openWithTable("cache/index.sqlite");
    // Pasted between quotes into the SQL text, this would end the literal and add a DROP
    // statement. Bound to a placeholder it stays a plain key and reads back unchanged.
    const QString hostile = "x'); DROP TABLE items; --";
    EXPECT_EQ(db->execute("INSERT INTO items (key, size, note) VALUES (?, ?, ?)", {hostile, 7, QVariant()}),
              1);
    EXPECT_EQ(db->execute("INSERT INTO items (key, size, note) VALUES (?, ?, ?)", {"plain", 9, "ok"}), 1);

    const auto rows = db->select("SELECT key, size, note FROM items WHERE key = ?", {hostile});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("key").toString(), hostile);
    EXPECT_EQ(rows[0].value("size").toLongLong(), 7);
    EXPECT_TRUE(rows[0].value("note").isNull());
    EXPECT_EQ(db->select("SELECT key FROM items ORDER BY key").size(), 2);
    // An update answers with the number of rows it touched: both inserted rows, so 2.
    EXPECT_EQ(db->execute("UPDATE items SET size = size + 1"), 2);
    EXPECT_EQ(db->filePath(), dir.file("cache/index.sqlite"));
}

TEST_F(QtSqliteDatabasesTest, DataOutlivesTheHandleAndTwoHandlesWorkSideBySide) {
    {
        auto db = openWithTable("a.sqlite");
        db->execute("INSERT INTO items (key, size) VALUES (?, ?)", {"kept", 1});
    }
    auto first = openWithTable("a.sqlite");
    auto second = openWithTable("b.sqlite");
    second->execute("INSERT INTO items (key, size) VALUES (?, ?)", {"other", 2});
    // value(0) of an empty result gives an empty row, so a lost row fails the comparison instead
    // of crashing.
    EXPECT_EQ(first->select("SELECT key FROM items").value(0).value("key"), "kept");
    EXPECT_EQ(second->select("SELECT key FROM items").value(0).value("key"), "other");
}

TEST_F(QtSqliteDatabasesTest, FailuresAreClearErrors) {
    auto db = openWithTable("c.sqlite");
    EXPECT_THROW(db->execute("INSERT INTO missing VALUES (?)", {1}), platform::PlatformError);
    EXPECT_THROW(db->select("SELEC nothing"), platform::PlatformError);
    db->execute("INSERT INTO items (key) VALUES (?)", {"k"});
    EXPECT_THROW(db->execute("INSERT INTO items (key) VALUES (?)", {"k"}), platform::PlatformError);

    QDir(dir.path()).mkpath("folder.sqlite");
    EXPECT_THROW(databases.open(dir.file("folder.sqlite")), platform::PlatformError);
    QFile junk(dir.file("junk.sqlite"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // SQLite reads a file lazily, so an error from open itself shows that open already looks at
    // the content.
    junk.write(QByteArray(4096, 'z'));
    junk.close();
    EXPECT_THROW(databases.open(dir.file("junk.sqlite")), platform::PlatformError);
}

} // namespace
} // namespace vorlan::plugins
