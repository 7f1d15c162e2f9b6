/*
 * Restacks an item beside a neighbouring sibling, so that the order Tab walks follows the list.
 */
#include "app/widgets/keyboard_order.h"

namespace vorlan {

void KeyboardOrder::place(QQuickItem *item, QQuickItem *previous, QQuickItem *next) const {
    if (!item || !item->parentItem())
        return;
    // Qt does not stack an item against itself or a non-sibling.
    const auto sibling = [item](const QQuickItem *other) {
        return other && other != item && other->parentItem() == item->parentItem();
    };
    if (sibling(next))
        item->stackBefore(next);
    else if (sibling(previous))
        item->stackAfter(previous);
}

} // namespace vorlan
