/*
 * Holds rows of named values and turns a new list into model signals for the rows that differ.
 * setRows compares by position without a key role and by key with one; both ways fall back on
 * reset when the rows cannot be paired. Each change of length happens between its begin and end
 * call, because a view reads the model again on those signals. countChanged comes last, when
 * m_rows has its new length.
 */
#include "app/models/rows_model.h"

#include <QHash>
#include <QSet>

namespace vorlan {

RowsModel::RowsModel(QByteArrayList roles, QObject *parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)) {}

RowsModel::RowsModel(QByteArrayList roles, QByteArray keyRole, QObject *parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)), m_keyRole(QString::fromLatin1(keyRole)) {}

void RowsModel::setRows(QList<QVariantMap> rows) {
    if (m_keyRole.isEmpty())
        updateInPlace(std::move(rows));
    else
        updateByKey(std::move(rows));
}

QString RowsModel::keyOf(const QVariantMap &row) const {
    return row.value(m_keyRole).toString();
}

void RowsModel::reset(QList<QVariantMap> rows) {
    // Compared before the move below replaces m_rows.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

void RowsModel::updateInPlace(QList<QVariantMap> rows) {
    if (rows.size() != m_rows.size()) {
        reset(std::move(rows));
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        // Stored before the signal, since a view answers dataChanged by reading the row through
        // data().
        m_rows[i] = std::move(rows[i]);
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

void RowsModel::updateByKey(QList<QVariantMap> rows) {
    QHash<QString, qsizetype> wanted;
    // A repeated key overwrites its earlier entry, so keys a, b, a give 2 entries for 3 rows and
    // the size test below sees the duplicate.
    for (qsizetype i = 0; i < rows.size(); ++i)
        wanted.insert(keyOf(rows[i]), i);
    if (wanted.size() != rows.size()) {
        // Rows that cannot be told apart cannot be matched either.
        reset(std::move(rows));
        return;
    }
    // The rows that stay must keep their order; another order is another list.
    QSet<QString> kept;
    qsizetype last = -1;
    for (const QVariantMap &row : std::as_const(m_rows)) {
        const QString key = keyOf(row);
        const auto at = wanted.constFind(key);
        if (at == wanted.constEnd())
            continue;
        // Positions in the new list must rise along the old one. Old a, b, c against new a, c, b
        // gives 0, 2, 1, and the 1 after the 2 forces a reset. Nothing has been changed by then,
        // so rows is still whole.
        if (*at < last) {
            reset(std::move(rows));
            return;
        }
        last = *at;
        kept.insert(key);
    }
    const qsizetype before = m_rows.size();

    // The rows that go, last run first so that the earlier rows keep their positions.
    for (qsizetype end = m_rows.size(); end > 0;) {
        if (kept.contains(keyOf(m_rows[end - 1]))) {
            --end;
            continue;
        }
        // Widens the run downwards so that neighbours go in one signal. Of a, b, c, d with only c
        // kept, row 3 goes first, then rows 0 to 1 together.
        qsizetype first = end - 1;
        while (first > 0 && !kept.contains(keyOf(m_rows[first - 1])))
            --first;
        beginRemoveRows({}, int(first), int(end - 1));
        m_rows.remove(first, end - first);
        endRemoveRows();
        end = first;
    }

    // The rows that come, run by run, and the kept rows whose values changed.
    for (qsizetype i = 0; i < rows.size();) {
        if (kept.contains(keyOf(rows[i]))) {
            if (rows[i] != m_rows[i]) {
                // Moving out of rows is fine here: the loop only looks at later entries from now
                // on.
                m_rows[i] = std::move(rows[i]);
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < rows.size() && !kept.contains(keyOf(rows[end])))
            ++end;
        beginInsertRows({}, int(i), int(end - 1));
        // Opens the gap with empty maps and fills it before endInsertRows, so a view first sees
        // the new rows complete.
        m_rows.insert(i, end - i, QVariantMap());
        for (qsizetype j = i; j < end; ++j)
            m_rows[j] = std::move(rows[j]);
        endInsertRows();
        i = end;
    }
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

int RowsModel::rowCount(const QModelIndex &parent) const {
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : count();
}

QVariant RowsModel::data(const QModelIndex &index, int role) const {
    // The same numbering that roleNames hands out. A built-in role such as Qt::DisplayRole lies
    // below Qt::UserRole, gives a negative column and so an empty value.
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= count() || column < 0 || column >= m_roles.size())
        return {};
    return m_rows[index.row()].value(QString::fromLatin1(m_roles[column]));
}

QHash<int, QByteArray> RowsModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + int(i), m_roles[i]);
    return names;
}

} // namespace vorlan
