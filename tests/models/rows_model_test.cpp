/*
 * Checks what the row model tells its views when one list replaces another, and how its values are
 * read by role. Short texts such as "a b:B2 c" become rows; the model is filled with a first list,
 * a recorder is connected, and the second list is set. The recorder must come after the first
 * setRows, or the initial fill would be logged too. Qt's model tester watches in fatal mode, so a
 * broken insert or remove sequence stops the run.
 */
#include "app/models/rows_model.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace vorlan {
namespace {

// What a view hears of one change, in order.
struct ChangeLog {
    QStringList entries;
    int counts = 0;

    // The slots capture this and are connected without a context object, so they stay connected
    // after the log is gone. The model must not change once its log has been destroyed, and a log
    // must not be copied or moved.
    explicit ChangeLog(RowsModel &model) {
        const auto range = [this](const char *what) {
            return [this, what](const QModelIndex &, int first, int last) {
                entries << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
            };
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, range("insert"));
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, range("remove"));
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &first, const QModelIndex &last) {
                             entries << QStringLiteral("change %1-%2").arg(first.row()).arg(last.row());
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset,
                         [this] { entries << QStringLiteral("reset"); });
        QObject::connect(&model, &RowsModel::countChanged, [this] { ++counts; });
    }
};

// Rows named by key, with `title` the key unless the text gives one after a colon: "b:B2".
QList<QVariantMap> rowsOf(const QString &text) {
    QList<QVariantMap> rows;
    // SkipEmptyParts turns an empty text into no rows; without it, the "from none" case would
    // start with one row whose id is blank.
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        rows << QVariantMap{{QStringLiteral("id"), parts[0]},
                            {QStringLiteral("title"), parts.value(1, parts[0])}};
    }
    return rows;
}

TEST(RowsModelTest, ANewListTouchesOnlyTheRowsThatChange) {
    const struct {
        const char *name;
        bool keyed;
        const char *before;
        const char *after;
        // Row numbers hold at the moment of the signal. Going from "a b c d e" to "b d" removes 4,
        // 2 and 0, from the back, so the smaller numbers stay right; the way back inserts 0, 2 and
        // 4, from the front.
        QStringList heard;
    } cases[] = {
        {"the same rows", false, "a b c", "a b c", {}},
        {"one value in place", false, "a b c", "a b:B2 c", {"change 1-1"}},
        {"another length without a key", false, "a b c", "a b", {"reset"}},
        {"the same rows by key", true, "a b c", "a b c", {}},
        {"a narrower filter", true, "a b c d e", "b d", {"remove 4-4", "remove 2-2", "remove 0-0"}},
        {"the filter undone", true, "b d", "a b c d e", {"insert 0-0", "insert 2-2", "insert 4-4"}},
        {"a run that goes", true, "a b c d", "a d", {"remove 1-2"}},
        {"a kept row that changes and a new one", true, "a b", "a b:B2 c", {"change 1-1", "insert 2-2"}},
        {"one gone, one come in its place", true, "a b c", "a x c", {"remove 1-1", "insert 1-1"}},
        {"from none", true, "", "a b c", {"insert 0-2"}},
        {"to none", true, "a b c", "", {"remove 0-2"}},
        {"another order", true, "a b c", "c b a", {"reset"}},
        {"keys that repeat", true, "a b", "a a b", {"reset"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RowsModel model({"id", "title"}, c.keyed ? QByteArray("id") : QByteArray());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(rowsOf(QString::fromLatin1(c.before)));
        ChangeLog log(model);

        model.setRows(rowsOf(QString::fromLatin1(c.after)));

        EXPECT_EQ(log.entries, c.heard);
        EXPECT_EQ(model.rows(), rowsOf(QString::fromLatin1(c.after)));
        // Only a different number of rows may announce a new count: "a b c" to "a x c" removes and
        // inserts a row but stays at three, so no countChanged is expected.
        const bool countMoved = rowsOf(QString::fromLatin1(c.before)).size() != model.count();
        EXPECT_EQ(log.counts, countMoved ? 1 : 0);
    }
}

TEST(RowsModelTest, RolesReadTheRowsByName) {
    RowsModel model({"id", "title"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rowsOf(QStringLiteral("a:Alif b:Ba")));
    const QHash<int, QByteArray> names = model.roleNames();
    const int title = names.key("title");
    EXPECT_EQ(model.data(model.index(1), title), "Ba");
    EXPECT_FALSE(model.data(model.index(1), Qt::UserRole + 2).isValid()) << "no third role";
    EXPECT_EQ(model.get(0).value("id"), "a");
    EXPECT_TRUE(model.get(2).isEmpty());
}

} // namespace
} // namespace vorlan
