#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QVariantMap>
#include <qqmlintegration.h>

namespace vorlan {

// Rows of named values for a QML view. A new list changes only the rows that differ, so that the
// delegates of the others stay, with their focus and animations. Without a key role, rows are
// matched by position and another length resets the list. With one, rows are matched by their key:
// a filter removes and inserts only the rows it drops or brings back, and rows that keep their
// order keep their delegates.
class RowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit RowsModel(QByteArrayList roles, QObject *parent = nullptr);
    // `keyRole`, one of `roles`, tells rows apart; its values, as text, are unique in a list.
    RowsModel(QByteArrayList roles, QByteArray keyRole, QObject *parent = nullptr);

    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    // Every role of a row by name, an empty map past the end.
    Q_INVOKABLE QVariantMap get(int row) const { return m_rows.value(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QString keyOf(const QVariantMap &row) const;
    void reset(QList<QVariantMap> rows);
    void updateInPlace(QList<QVariantMap> rows);
    void updateByKey(QList<QVariantMap> rows);

    QByteArrayList m_roles;
    QString m_keyRole;
    QList<QVariantMap> m_rows;
};

} // namespace vorlan
