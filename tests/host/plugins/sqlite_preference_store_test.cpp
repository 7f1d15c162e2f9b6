#include "app/core/log.h"
#include "host/plugins/sqlite_preference_store.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlan::plugins {
namespace {

using test::readFile;
using test::writeFile;
using Value = platform::PreferenceStore::Value;
using test::runTask;

std::unique_ptr<SqlitePreferenceStore> openAt(const QString &path) {
    QString error;
    auto store = SqlitePreferenceStore::open(path, &error);
    EXPECT_NE(store, nullptr) << error.toStdString();
    return store;
}

TEST(SqlitePreferenceStore, EveryTypeSurvivesAReopen) {
    test::TempDir dir;
    const QString path = dir.file("nested/prefs.sqlite");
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
        for (const auto &[key, value] : values)
            EXPECT_EQ(store->value(key), value) << key.toStdString();
    }
    auto reopened = openAt(path);
    for (const auto &[key, value] : values)
        EXPECT_EQ(reopened->value(key), value) << key.toStdString();
    EXPECT_EQ(reopened->keys().size(), qsizetype(values.size()));
    ASSERT_TRUE(reopened->getStringList("empty.list").has_value());
    EXPECT_TRUE(reopened->getStringList("empty.list")->isEmpty());
}

TEST(SqlitePreferenceStore, TypedGettersAnswerNothingForAnotherType) {
    test::TempDir dir;
    auto store = openAt(dir.file("prefs.sqlite"));
    runTask(store->setInt("n", 7));
    EXPECT_EQ(store->getInt("n"), qint64(7));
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
        runTask(store->setStringList("k", {"x"}));
    }
    EXPECT_EQ(openAt(path)->getStringList("k"), QStringList{"x"});
}

TEST(SqlitePreferenceStore, ConcurrentWritesFromTwoTasksAllLand) {
    test::TempDir dir;
    const QString path = dir.file("prefs.sqlite");
    {
        auto store = openAt(path);
        auto writer = [](SqlitePreferenceStore *s, QString prefix) -> QCoro::Task<int> {
            int ok = 0;
            for (int i = 0; i < 50; ++i) {
                ok += co_await s->setInt(prefix + QString::number(i), i) ? 1 : 0;
                co_await s->setString(QStringLiteral("shared"), prefix);
            }
            co_return ok;
        };
        auto both = [&]() -> QCoro::Task<int> {
            auto first = writer(store.get(), "a.");
            auto second = writer(store.get(), "b.");
            co_return co_await std::move(first) + co_await std::move(second);
        };
        EXPECT_EQ(runTask(both()), 100);
    }
    auto reopened = openAt(path);
    EXPECT_EQ(reopened->keys().size(), 101);
    EXPECT_EQ(reopened->getInt("a.49"), qint64(49));
    EXPECT_EQ(reopened->getInt("b.0"), qint64(0));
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
    EXPECT_EQ(changed, (QStringList{"a", "a"}));
}

TEST(SqlitePreferenceStore, SkipsRowsItCannotRead) {
    test::TempDir dir;
    const QString path = dir.file("prefs.sqlite");
    {
        auto store = openAt(path);
        runTask(store->setString("good", "yes"));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tamper");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("INSERT INTO preferences VALUES ('bad', 'int', 'not a number')"));
        ASSERT_TRUE(q.exec("INSERT INTO preferences VALUES ('odd', 'shape', 'x')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("tamper");
    auto store = openAt(path);
    EXPECT_EQ(store->keys(), QStringList{"good"});
}

// Debug lines that the store writes while one of these lives.
class PrefsLog {
public:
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
    return readFile(path);
}

void execOn(const QString &path, const QStringList &statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &statement : statements)
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
}

TEST(SqlitePreferenceStore, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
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
        const QByteArray good = goodFileBytes(dir);
        ASSERT_GT(good.size(), 8192);
        switch (kind) {
        case Kind::Garbage:
            writeFile(path, QByteArray(4096, 'x'));
            break;
        case Kind::Truncated:
            writeFile(path, good.left(good.size() / 2));
            break;
        case Kind::HeaderOnly:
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
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
            break;
        }
        const QByteArray before = kind == Kind::Folder ? QByteArray() : readFile(path);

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
        ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
        if (kind == Kind::Folder)
            EXPECT_TRUE(QFileInfo(dir.file(aside.first() + "/inside")).isDir());
        else
            EXPECT_EQ(readFile(dir.file(aside.first())), before);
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
        EXPECT_EQ(store->keys().size(), 2);
    }
    // Nothing was moved aside or changed.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.damaged-*"}, QDir::AllEntries), QStringList{});
    EXPECT_EQ(readFile(path), before);
    ASSERT_TRUE(QDir().rmdir(path + "-wal"));
    EXPECT_EQ(openAt(path)->getString("vorlan.theme_mode"), QStringLiteral("light"));
}

TEST(SqlitePreferenceStore, NoStoreWhereNothingCanBeOpened) {
    test::TempDir dir;
    // A file where the folder should be.
    writeFile(dir.file("blocked"), "x");
    QString error;
    EXPECT_EQ(SqlitePreferenceStore::open(dir.file("blocked/prefs.sqlite"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(dir.file("blocked")), "x");
}

} // namespace
} // namespace vorlan::plugins
