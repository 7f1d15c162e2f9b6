#include "host/plugins/sqlite_preference_store.h"
#include "task_runner.h"
#include "temp_dir.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorlan::plugins {
namespace {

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

TEST(SqlitePreferenceStore, AFileThatIsNotADatabaseIsReported) {
    test::TempDir dir;
    const QString path = dir.file("prefs.sqlite");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    QString error;
    EXPECT_EQ(SqlitePreferenceStore::open(path, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace vorlan::plugins
