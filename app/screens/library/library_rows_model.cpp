/*
 * Brings the shown list in line with a new one in a single pass from front to back, announcing
 * each change to the views as it is made. setRows compares keys position by position and either
 * overwrites a row and emits dataChanged, or changes m_rows through insertAt and removeSpan. Views
 * then read the result through rowCount, data and roleNames.
 */
#include "app/screens/library/library_rows_model.h"

#include <QSet>

#include <algorithm>

namespace vorlan {

void LibraryRowsModel::setRows(QList<LibraryRow> rows) {
    const int before = count();
    // Keys the shown rows still hold; a key missing here needs no search.
    QSet<QString> shown;
    for (const LibraryRow &row : std::as_const(m_rows))
        shown.insert(row.key);
    // Before step i, rows 0 to i - 1 already equal the new list. With A B C shown and C A B
    // wanted, C is found at 2, so A and B are removed, then inserted again behind C.
    for (int i = 0; i < rows.size(); ++i) {
        LibraryRow &next = rows[i];
        int match = -1;
        if (i < count() && m_rows[i].key == next.key) {
            match = i;
        } else if (shown.contains(next.key)) {
            // Position i has just been compared, so the search starts behind it. Keys of rows
            // removed earlier are still in `shown`; for those nothing is found and the row is
            // inserted.
            for (int j = i + 1; j < count(); ++j)
                if (m_rows[j].key == next.key) {
                    match = j;
                    break;
                }
        }
        if (match < 0) {
            insertAt(i, std::move(next));
            continue;
        }
        // The rows between stand for what is no longer there, or further on.
        if (match > i)
            removeSpan(i, match - 1);
        if (m_rows[i] != next) {
            m_rows[i] = std::move(next);
            Q_EMIT dataChanged(index(i), index(i));
        }
    }
    // An empty new list clears the model here.
    if (count() > rows.size())
        removeSpan(int(rows.size()), count() - 1);
    if (count() != before)
        Q_EMIT countChanged();
}

void LibraryRowsModel::insertAt(int at, LibraryRow row) {
    beginInsertRows({}, at, at);
    m_rows.insert(at, std::move(row));
    endInsertRows();
}

// Both ends are inclusive, as beginRemoveRows expects, hence the + 1 in the length.
void LibraryRowsModel::removeSpan(int from, int to) {
    beginRemoveRows({}, from, to);
    m_rows.remove(from, to - from + 1);
    endRemoveRows();
}

int LibraryRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant LibraryRowsModel::data(const QModelIndex &index, int role) const {
    // Also refuses a row past the end, so the access below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LibraryRow &row = m_rows[index.row()];
    switch (role) {
    case KindRole:
        return row.kind;
    case RefRole:
        return row.ref;
    case TitleRole:
        return row.title;
    case SubtitleRole:
        return row.subtitle;
    case BadgeRole:
        return row.badge;
    case AvatarRole:
        return row.avatar;
    case TrailRole:
        return row.trail;
    case DetailRole:
        return row.detail;
    case CanPreviousRole:
        return row.canPrevious;
    case CanNextRole:
        return row.canNext;
    case LoadingRole:
        return row.loading;
    default:
        return {};
    }
}

QHash<int, QByteArray> LibraryRowsModel::roleNames() const {
    return {{KindRole, "kind"},         {RefRole, "ref"},        {TitleRole, "title"},
            {SubtitleRole, "subtitle"}, {BadgeRole, "badge"},    {AvatarRole, "avatar"},
            {TrailRole, "trail"},       {DetailRole, "detail"},  {CanPreviousRole, "canPrevious"},
            {CanNextRole, "canNext"},   {LoadingRole, "loading"}};
}

} // namespace vorlan
