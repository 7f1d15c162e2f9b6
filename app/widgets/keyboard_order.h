#pragma once

#include <QObject>
#include <QQuickItem>
#include <qqmlintegration.h>

namespace vorlan {

// Keeps a list's rows in the list's order for the keyboard. Tab walks an item's children in the
// order they stand among their siblings, which for a list's rows is the order they were made or
// taken back from the pool in, not where they lie. Qt 6.4 offers no way to reorder them from QML.
class KeyboardOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Moves `item` to just before `next` among its siblings, or else to just after `previous`. A
    // neighbour that is missing, the item itself or not its sibling is passed over.
    Q_INVOKABLE void place(QQuickItem *item, QQuickItem *previous, QQuickItem *next) const;
};

} // namespace vorlan
