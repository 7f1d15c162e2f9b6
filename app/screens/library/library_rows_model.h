#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <qqmlintegration.h>

namespace vorlan {

// One row of the library's list. `key` names what the row stands for (a reciter, a surah group,
// the card at the end), so that a rebuild can tell a row that changed from one that moved.
struct LibraryRow {
    // "reciter", "pagination", "message", "surah" or "loadMore".
    QString kind;
    QString key;
    // The row's place among the reciters or groups it stands for; -1 for the others.
    int ref = -1;
    QString title;
    QString subtitle;
    QString badge;
    QString avatar;
    QString trail;
    QString detail;
    bool canPrevious = false;
    bool canNext = false;
    bool loading = false;

    bool operator==(const LibraryRow &) const = default;
};

// The library's rows. A new list changes only what differs from the shown one: rows of the same
// key take their new values in place, new keys are inserted and gone ones removed, so the rows on
// screen (and the focus in them) stay when a page is appended or a spinner comes and goes.
class LibraryRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole,
        RefRole,
        TitleRole,
        SubtitleRole,
        BadgeRole,
        AvatarRole,
        TrailRole,
        DetailRole,
        CanPreviousRole,
        CanNextRole,
        LoadingRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<LibraryRow> rows);
    const QList<LibraryRow> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void insertAt(int at, LibraryRow row);
    void removeSpan(int from, int to);

    QList<LibraryRow> m_rows;
};

} // namespace vorlan
