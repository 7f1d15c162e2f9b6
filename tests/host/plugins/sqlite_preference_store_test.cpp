/*
 * Drives a key-value preference store kept in one SQLite file, from first open through reopening,
 * damage and blocked paths. Writes are coroutine tasks that runTask carries to their end; a test
 * then closes the store and opens the path again to tell what reached the disk from what was only
 * in memory. Helpers that call SQLite directly plant rows or inspect the schema behind the store's
 * back, and PrefsLog catches what the store reports. The closing pair of tests uses a child
 * process, because a library loaded by one test stays visible to the others.
 */
#include "app/core/log.h"
#include "child_suite.h"
#include "host/plugins/sqlite_preference_store.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vorlan::plugins {
namespace {

using test::readFile;
using test::writeFile;
using Value = platform::PreferenceStore::Value;
using test::runTask;

// A failed open is recorded with the store's own error text, but the caller still gets the null
// pointer back and goes on.
std::unique_ptr<SqlitePreferenceStore> openAt(const QString &path) {
    QString error;
    auto store = SqlitePreferenceStore::open(path, &error);
    EXPECT_NE(store, nullptr) << error.toStdString();
    return store;
}

// Runs statements on the file through SQLite itself, creating it when missing.
void execOn(const QString &path, const QStringList &statements) {
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open(path.toUtf8().constData(), &db);
    for (const QString &statement : statements) {
        // Nothing can run on a database that did not open; the check after the loop reports that
        // once instead of once per statement.
        if (opened != SQLITE_OK)
            break;
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
            << statement.toStdString() << ": " << (message ? message : "");
        // SQLite allocates the message, so it must be released with sqlite3_free, after the line
        // above has printed it. Null is accepted.
        sqlite3_free(message);
    }
    EXPECT_EQ(opened, SQLITE_OK) << path.toStdString();
    // SQLite can hand out a handle even when opening fails, so the close runs on both paths.
    sqlite3_close(db);
}

// The first column of each row the query gives on the file, read without changing it.
QStringList queryOn(const QString &path, const char *query) {
    QStringList rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    // SQLITE_OPEN_READONLY without the create flag makes a missing file an error here, rather than
    // a new empty database that would hide the problem.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    } else {
        ADD_FAILURE() << query << ": " << sqlite3_errmsg(db);
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // statement is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

TEST(SqlitePreferenceStore, EveryTypeSurvivesAReopen) {
    test::TempDir dir;
    const QString path = dir.file("nested/prefs.sqlite");
    // Values chosen to break a careless encoding. -9007199254740993 is one past 2^53 in size, so a
    // detour through double would return ...992; 0.1 + 0.2 needs 17 significant digits; the list
    // holds an empty entry and a comma, which a plain join and split would confuse.
    const std::vector<std::pair<QString, Value>> values = {
        {"flag.true", Value(true)},
        {"flag.false", Value(false)},
        {"count", Value(qint64(-9007199254740993LL))},
        {"ratio", Value(0.1 + 0.2)},
        {"huge", Value(std::numeric_limits<double>::max())},
        {"name", Value(QStringLiteral("بسم الله — ok\n\"quoted\""))},
        {"empty.text", Value(QString())},
        {"list", Value(QStringList{"a", "", "ب", "c,d"})},
        {"empty.list", Value(QStringList{})},
        {"vorlan.cache.reciters:all", Value(QStringLiteral("{}"))},
        {"a/b.c", Value(QStringLiteral("slash and dot"))},
    };
    {
        auto store = openAt(path);
        for (const auto &[key, value] : values)
            EXPECT_TRUE(runTask(store->setValue(key, value))) << key.toStdString();
        // Read back before closing, so this covers the live store; the loop after the reopen
        // covers the file.
        for (const auto &[key, value] : values)
            EXPECT_EQ(store->value(key), value) << key.toStdString();
    }
    auto reopened = openAt(path);
    for (const auto &[key, value] : values)
        EXPECT_EQ(reopened->value(key), value) << key.toStdString();
    EXPECT_EQ(reopened->keys().size(), qsizetype(values.size()));
    // An empty list is a stored value and must not turn into "nothing stored", which the getter
    // reports as nullopt.
    ASSERT_TRUE(reopened->getStringList("empty.list").has_value());
    EXPECT_TRUE(reopened->getStringList("empty.list")->isEmpty());
}

TEST(SqlitePreferenceStore, TypedGettersAnswerNothingForAnotherType) {
    test::TempDir dir;
    auto store = openAt(dir.file("prefs.sqlite"));
    runTask(store->setInt("n", 7));
    EXPECT_EQ(store->getInt("n"), qint64(7));
    // No widening: an int of 7 is not offered as the double 7.0.
    EXPECT_FALSE(store->getDouble("n").has_value());
    EXPECT_FALSE(store->getString("n").has_value());
    EXPECT_FALSE(store->getBool("missing").has_value());
}

TEST(SqlitePreferenceStore, RemoveAndClearAreDurable) {
    test::TempDir dir;
    const QString path = dir.file("prefs.sqlite");
    {
        auto store = openAt(path);
        runTask(store->setString("keep", "1"));
        runTask(store->setString("drop", "2"));
        EXPECT_TRUE(runTask(store->remove("drop")));
        // Removing a key that does not exist counts as success, since the wanted state already
        // holds.
        EXPECT_TRUE(runTask(store->remove("never-there")));
    }
    {
        auto store = openAt(path);
        EXPECT_EQ(store->keys(), QStringList{"keep"});
        EXPECT_TRUE(runTask(store->clear()));
    }
    EXPECT_TRUE(openAt(path)->keys().isEmpty());
}

TEST(SqlitePreferenceStore, OverwritingChangesTheType) {
    test::TempDir dir;
    const QString path = dir.file("prefs.sqlite");
    {
        auto store = openAt(path);
        runTask(store->setInt("k", 1));
        // The row's type has to change along with its value. A list stored under the old int type
        // could not be read back after the reopen.
        runTask(store->setStringList("k", {"x"}));
    }
    EXPECT_EQ(openAt(path)->getStringList("k"), QStringList{"x"});
}

TEST(SqlitePreferenceStore, ConcurrentWritesFromTwoTasksAllLand) {
    test::TempDir dir;
    const QString path = dir.file("prefs.sqlite");
    {
        auto store = openAt(path);
        // The coroutine takes its prefix by value so that it lives in the coroutine's own frame
        // across each co_await. The store is passed as a raw pointer and must outlive the task,
        // which it does because runTask returns inside this scope.
        auto writer = [](SqlitePreferenceStore *s, QString prefix) -> QCoro::Task<int> {
            int ok = 0;
            for (int i = 0; i < 50; ++i) {
                ok += co_await s->setInt(prefix + QString::number(i), i) ? 1 : 0;
                co_await s->setString(QStringLiteral("shared"), prefix);
            }
            co_return ok;
        };
        auto both = [&]() -> QCoro::Task<int> {
            // A QCoro task starts running when it is called, so both writers are under way before
            // the first one is awaited, and their writes can interleave.
            auto first = writer(store.get(), "a.");
            auto second = writer(store.get(), "b.");
            co_return co_await std::move(first) + co_await std::move(second);
        };
        // Each writer counts its 50 successful setInt calls, giving 100. The writes to the shared
        // key are not counted.
        EXPECT_EQ(runTask(both()), 100);
    }
    auto reopened = openAt(path);
    // 50 keys under "a.", 50 under "b." and the one shared key make 101.
    EXPECT_EQ(reopened->keys().size(), 101);
    EXPECT_EQ(reopened->getInt("a.49"), qint64(49));
    EXPECT_EQ(reopened->getInt("b.0"), qint64(0));
    // Which prefix was written last depends on how the two tasks interleaved, so only the key's
    // presence is checked.
    ASSERT_TRUE(reopened->getString("shared").has_value());
}

TEST(SqlitePreferenceStore, SignalsEachChange) {
    test::TempDir dir;
    auto store = openAt(dir.file("prefs.sqlite"));
    QStringList changed;
    QObject::connect(store.get(), &platform::PreferenceStore::valueChanged,
                     [&](const QString &key) { changed << key; });
    runTask(store->setBool("a", true));
    runTask(store->remove("a"));
    runTask(store->remove("a"));
    // One signal for the set and one for the first remove. The second remove finds nothing to
    // change and stays silent.
    EXPECT_EQ(changed, (QStringList{"a", "a"}));
}

TEST(SqlitePreferenceStore, SkipsRowsItCannotRead) {
    test::TempDir dir;
    const QString path = dir.file("prefs.sqlite");
    {
        auto store = openAt(path);
        runTask(store->setString("good", "yes"));
    }
    // The first row has a known type with a value that does not parse, the second a type the store
    // does not know. Both fit the table, so the file counts as healthy: the two rows are left out
    // and the good one stays.
    execOn(path, {"INSERT INTO preferences VALUES ('bad', 'int', 'not a number')",
                  "INSERT INTO preferences VALUES ('odd', 'shape', 'x')"});
    auto store = openAt(path);
    EXPECT_EQ(store->keys(), QStringList{"good"});
}

// Debug lines that the store writes while one of these lives.
class PrefsLog {
public:
    // The sink captures this, so the object must stay where it was built until its destructor
    // clears the sink. That destructor does not bring back an earlier sink, so two of these must
    // not overlap.
    PrefsLog() {
        setLogSinkForTests([this](const QString &text) {
            if (text.startsWith(QLatin1String("[prefs]")))
                m_lines << text;
        });
    }
    ~PrefsLog() { setLogSinkForTests({}); }
    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// A real store file with enough rows to span several pages, closed cleanly.
QByteArray goodFileBytes(const test::TempDir &dir) {
    const QString path = dir.file("source/prefs.sqlite");
    {
        auto store = openAt(path);
        for (int i = 0; i < 200; ++i)
            runTask(store->setString(QStringLiteral("key.%1").arg(i), QString(60, QLatin1Char('v'))));
    }
    // Read only after the scope above has closed the store: the file is in write-ahead mode, and
    // closing the last connection moves the log's pages into the main file.
    return readFile(path);
}

TEST(SqlitePreferenceStore, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    // Garbage, Truncated and HeaderOnly are not usable databases. WrongColumns and OtherTables are
    // valid SQLite files without the expected table, and Folder is not a file at all. Each must
    // end the same way: moved aside, with an empty store in its place.
    enum class Kind { Garbage, Truncated, HeaderOnly, WrongColumns, OtherTables, Folder };
    const std::pair<Kind, const char *> cases[] = {
        {Kind::Garbage, "garbage"},          {Kind::Truncated, "truncated"},
        {Kind::HeaderOnly, "header only"},   {Kind::WrongColumns, "wrong columns"},
        {Kind::OtherTables, "other tables"}, {Kind::Folder, "a folder"},
    };
    for (const auto &[kind, name] : cases) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const QString path = dir.file("prefs.sqlite");
        // The sample is built under source/, away from the path under test, so it adds nothing to
        // the listing of damaged files below.
        const QByteArray good = goodFileBytes(dir);
        // 200 values of 60 characters are 12000 bytes before any overhead. The size matters
        // because half of the file must still cut off real pages.
        ASSERT_GT(good.size(), 8192);
        switch (kind) {
        case Kind::Garbage:
            writeFile(path, QByteArray(4096, 'x'));
            break;
        case Kind::Truncated:
            writeFile(path, good.left(good.size() / 2));
            break;
        case Kind::HeaderOnly:
            // An SQLite file header is exactly 100 bytes, so this keeps a valid start with no page
            // content behind it.
            writeFile(path, good.left(100));
            break;
        case Kind::WrongColumns:
            execOn(path, {"CREATE TABLE preferences (k TEXT, v TEXT)",
                          "INSERT INTO preferences VALUES ('a', 'b')"});
            break;
        case Kind::OtherTables:
            execOn(path, {"CREATE TABLE songs (title TEXT)"});
            break;
        case Kind::Folder:
            // The inner folder makes the blocker non-empty and later proves that its content moved
            // with it.
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
            break;
        }
        // A folder has no bytes to compare; its inner folder is checked instead.
        const QByteArray before = kind == Kind::Folder ? QByteArray() : readFile(path);

        // Created after the sample store has finished, so it hears only the stores opened on the
        // damaged path.
        PrefsLog log;
        QString error;
        auto store = SqlitePreferenceStore::open(path, &error);
        ASSERT_NE(store, nullptr) << error.toStdString();
        EXPECT_TRUE(store->keys().isEmpty());
        EXPECT_TRUE(runTask(store->setString("vorlan.theme_mode", "light")));
        store.reset();
        EXPECT_EQ(openAt(path)->getString("vorlan.theme_mode"), QStringLiteral("light"));

        // The damaged file is kept beside the fresh one, as it was.
        const QStringList aside = QDir(dir.path()).entryList({"prefs.sqlite.damaged-*"}, QDir::AllEntries);
        // Exactly one, although the path has been opened twice by now: the second open must accept
        // the fresh file and move nothing.
        ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
        if (kind == Kind::Folder)
            EXPECT_TRUE(QFileInfo(dir.file(aside.first() + "/inside")).isDir());
        else
            EXPECT_EQ(readFile(dir.file(aside.first())), before);
        // One line for the move and none for the write or the reopen. It names the new file, so
        // the old data can be found from the log.
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.lines().first().contains(aside.first())) << log.lines().first().toStdString();
    }
}

TEST(SqlitePreferenceStore, AGoodFileIsReadWhenItCannotBeWritten) {
    test::TempDir dir;
    const QString path = dir.file("prefs.sqlite");
    {
        auto store = openAt(path);
        runTask(store->setString("vorlan.theme_mode", "light"));
        runTask(store->setStringList("list", {"a", "b"}));
    }
    // Taken after the close, so any later difference would come from the store that cannot write.
    const QByteArray before = readFile(path);
    // A folder where the write-ahead log goes makes every writable open fail, even as root,
    // as a read-only home does.
    ASSERT_TRUE(QDir().mkdir(path + "-wal"));
    {
        PrefsLog log;
        QString error;
        auto store = SqlitePreferenceStore::open(path, &error);
        ASSERT_NE(store, nullptr) << error.toStdString();
        EXPECT_EQ(store->getString("vorlan.theme_mode"), QStringLiteral("light"));
        EXPECT_EQ(store->getStringList("list"), (QStringList{"a", "b"}));
        // Writes fail one by one; memory keeps the old values.
        EXPECT_FALSE(runTask(store->setString("vorlan.theme_mode", "dark")));
        EXPECT_FALSE(runTask(store->remove("list")));
        EXPECT_FALSE(runTask(store->clear()));
        EXPECT_EQ(store->getString("vorlan.theme_mode"), QStringLiteral("light"));
        // The refused remove and clear left both keys in memory, so memory still matches the file.
        EXPECT_EQ(store->keys().size(), 2);
    }
    // Nothing was moved aside or changed.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.damaged-*"}, QDir::AllEntries), QStringList{});
    EXPECT_EQ(readFile(path), before);
    // rmdir succeeds only on an empty folder, so this also shows that the store put nothing inside
    // it.
    ASSERT_TRUE(QDir().rmdir(path + "-wal"));
    EXPECT_EQ(openAt(path)->getString("vorlan.theme_mode"), QStringLiteral("light"));
}

TEST(SqlitePreferenceStore, NoStoreWhereNothingCanBeOpened) {
    test::TempDir dir;
    // A file where the folder should be.
    writeFile(dir.file("blocked"), "x");
    QString error;
    EXPECT_EQ(SqlitePreferenceStore::open(dir.file("blocked/prefs.sqlite"), &error), nullptr);
    // A null store comes with a reason, and the blocking file is neither moved aside nor replaced.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(dir.file("blocked")), "x");
}

// Each kind of write, as the first one that a store is asked for.
const struct {
    const char *name;
    QCoro::Task<bool> (*write)(SqlitePreferenceStore &);
    // Whether vorlan.theme_mode can be read afterwards; only setValue leaves it there, as "dark".
    bool leavesTheValue;
} kFirstWrites[] = {
    {"setValue", [](SqlitePreferenceStore &s) { return s.setString("vorlan.theme_mode", "dark"); }, true},
    {"remove", [](SqlitePreferenceStore &s) { return s.remove("vorlan.theme_mode"); }, false},
    {"clear", [](SqlitePreferenceStore &s) { return s.clear(); }, false},
};

TEST(SqlitePreferenceStore, AFreshPathGetsItsFolderAndFileOnlyAtTheFirstWrite) {
    for (const auto &first : kFirstWrites) {
        SCOPED_TRACE(first.name);
        test::TempDir dir;
        const QString path = dir.file("nested/deeper/prefs.sqlite");
        {
            auto store = openAt(path);
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(store->keys().isEmpty());
        }
        // Checked after the store has closed, so neither opening nor closing may create the
        // folder.
        EXPECT_FALSE(QFileInfo::exists(dir.file("nested"))) << "an open that wrote nothing";
        {
            auto store = openAt(path);
            ASSERT_NE(store, nullptr);
            EXPECT_FALSE(QFileInfo::exists(dir.file("nested")));
            // Even a remove or clear with nothing to delete creates the file and reports success.
            EXPECT_TRUE(runTask(first.write(*store)));
            EXPECT_TRUE(QFileInfo(path).isFile());
            EXPECT_TRUE(runTask(store->setInt("count", 2)));
        }
        // Write-ahead mode is recorded in the database file, so a separate read-only connection
        // sees it too.
        EXPECT_EQ(queryOn(path, "PRAGMA journal_mode"), QStringList{"wal"});
        // Each row reads as name, type, not-null flag and primary key position: "key TEXT 1 1" is
        // a NOT NULL text column that forms the key. notnull is quoted because it is also an SQL
        // keyword.
        EXPECT_EQ(queryOn(path, "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk "
                                "FROM pragma_table_info('preferences')"),
                  (QStringList{"key TEXT 1 1", "type TEXT 1 0", "value TEXT 1 0"}));
        auto reopened = openAt(path);
        EXPECT_EQ(reopened->getInt("count"), qint64(2));
        EXPECT_EQ(reopened->getString("vorlan.theme_mode"),
                  first.leavesTheValue ? std::optional<QString>("dark") : std::nullopt);
    }
}

TEST(SqlitePreferenceStore, AFirstWriteThatCannotMakeTheFileFailsUntilTheWayIsClear) {
    const struct {
        const char *name;
        const char *blocked; // what takes its place after the store opened
        bool folder;
    } blockers[] = {
        {"a file where the folder goes", "blocked", false},
        {"a folder where the file goes", "blocked/prefs.sqlite", true},
    };
    for (const auto &blocker : blockers) {
        for (const auto &first : kFirstWrites) {
            SCOPED_TRACE(std::string(blocker.name) + ", " + first.name);
            test::TempDir dir;
            const QString path = dir.file("blocked/prefs.sqlite");
            const QString blocked = dir.file(blocker.blocked);
            // Opened while the path is still free. With no file made yet, the obstacle placed next
            // is first met by a write.
            auto store = openAt(path);
            ASSERT_NE(store, nullptr);
            if (blocker.folder)
                ASSERT_TRUE(QDir().mkpath(blocked));
            else
                writeFile(blocked, "x");

            PrefsLog log;
            EXPECT_FALSE(runTask(first.write(*store)));
            EXPECT_FALSE(runTask(store->setString("later", "y")));
            // One line for each of the two failed writes, so the second really tried again.
            EXPECT_EQ(log.lines().size(), 2) << log.lines().join('\n').toStdString();
            EXPECT_TRUE(store->keys().isEmpty());
            // The blocker stays in place. Only an open moves a folder aside; a first write just
            // fails.
            EXPECT_EQ(QFileInfo(blocked).isDir(), blocker.folder);
            if (!blocker.folder) {
                EXPECT_EQ(readFile(blocked), "x");
            }

            ASSERT_TRUE(blocker.folder ? QDir().rmdir(blocked) : QFile::remove(blocked));
            // The same store object recovers without being reopened, because the failed attempts
            // left it ready to create the file later.
            EXPECT_TRUE(runTask(store->setString("later", "y")));
            store.reset();
            EXPECT_EQ(openAt(path)->getString("later"), QStringLiteral("y"));
        }
    }
}

// Environment variable that tells the two sides apart: the parent test skips itself when it is
// set, the child test when it is not.
constexpr char kDriverChild[] = "VORLAN_PREFERENCE_DRIVER_CHILD";

// Linux lists each library mapped into the process in this file. If it cannot be read the answer
// is false, the same as "not loaded", which is why the child test ends with a case that must be
// true.
bool qtSqlDriverLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqsqlite");
}

// Qt's SQL driver plug-in costs start-up time before the first frame. Other tests of this program
// load it, so a process of its own shows what the store loads.
TEST(SqlitePreferenceStoreDriver, OpeningReadingAndWritingLoadNoQtSqlDriver) {
    if (!qEnvironmentVariableIsEmpty(kDriverChild))
        GTEST_SKIP() << "runs in the parent only";
    const test::ChildSuiteRun child = test::runChildSuite(
        kDriverChild, QStringLiteral("SqlitePreferenceStoreDriverChild.*"), false, "offscreen");
    EXPECT_TRUE(test::childSuitePassed(child, 1));
}

TEST(SqlitePreferenceStoreDriverChild, LoadsNoQtSqlDriver) {
    if (qEnvironmentVariableIsEmpty(kDriverChild))
        GTEST_SKIP() << "runs in the child that the test above starts";
    ASSERT_FALSE(qtSqlDriverLoaded()) << "loaded before any store";
    test::TempDir dir;
    const QString path = dir.path() + "/prefs.sqlite";
    {
        auto store = openAt(path);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(qtSqlDriverLoaded()) << "after opening a fresh store";
        EXPECT_TRUE(runTask(store->setString("vorlan.theme_mode", "dark")));
        EXPECT_FALSE(qtSqlDriverLoaded()) << "after its first write";
    }
    // The second open finds an existing file, so it covers the reading path that a fresh store
    // skips.
    auto store = openAt(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getString("vorlan.theme_mode"), QStringLiteral("dark"));
    EXPECT_FALSE(qtSqlDriverLoaded()) << "after reading a store";
    // The look at the maps does see the driver once something loads it.
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", "probe");
        EXPECT_TRUE(probe.isValid());
        EXPECT_TRUE(qtSqlDriverLoaded());
    }
    // Qt wants every QSqlDatabase copy gone before its connection is removed, hence the scope
    // around probe.
    QSqlDatabase::removeDatabase("probe");
}

} // namespace
} // namespace vorlan::plugins
