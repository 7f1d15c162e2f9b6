/*
 * Keeps a list of named-value rows and serves it to QML under role numbers counted up from
 * Qt::UserRole in the order of the role list.
 */
#include "app/screens/prayer_times/prayer_rows_model.h"

namespace vorlan {

PrayerRowsModel::PrayerRowsModel(QByteArrayList roles, QObject *parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)) {}

void PrayerRowsModel::setRows(QList<QVariantMap> rows) {
    if (rows.size() == m_rows.size()) {
        // An equal list emits nothing; one of the same length with other values reports all rows
        // as changed and leaves the count signal silent.
        if (rows == m_rows)
            return;
        m_rows = std::move(rows);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT countChanged();
}

QVariant PrayerRowsModel::get(int row, const QString &role) const {
    if (row < 0 || row >= count())
        return {};
    return m_rows[row].value(role);
}

int PrayerRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PrayerRowsModel::data(const QModelIndex &index, int role) const {
    // The role number gives the place in m_roles: Qt::UserRole + 2 reads the third name. Built-in
    // roles such as Qt::DisplayRole come out negative and yield an empty value.
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= count() || column < 0 || column >= m_roles.size())
        return {};
    return m_rows[index.row()].value(QString::fromLatin1(m_roles[column]));
}

QHash<int, QByteArray> PrayerRowsModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + i, m_roles[i]);
    return names;
}

} // namespace vorlan
