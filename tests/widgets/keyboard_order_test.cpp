/*
 * Checks where KeyboardOrder places an item among its siblings, reading the result from the
 * parent's child list. Each case names an item and its two wanted neighbours, and the names joined
 * in order show whether it moved.
 */
#include "app/widgets/keyboard_order.h"

#include <gtest/gtest.h>

namespace vorlan {
namespace {

// Rows a, b and c made in that order under one parent; `elsewhere` has another parent.
struct Rows {
    QQuickItem parent, other;
    // The parent items own these, so the raw pointers stay valid as long as the struct does.
    QQuickItem *a = new QQuickItem(&parent), *b = new QQuickItem(&parent), *c = new QQuickItem(&parent);
    QQuickItem *elsewhere = new QQuickItem(&other);
    Rows() {
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        c->setObjectName(QStringLiteral("c"));
    }
    QString order() const {
        QStringList names;
        for (const QQuickItem *child : parent.childItems())
            names << child->objectName();
        return names.join(' ');
    }
};

TEST(KeyboardOrder, PutsARowBetweenItsNeighboursAndPassesOverOthers) {
    enum Which { None, A, B, C, Elsewhere };
    const struct {
        const char *what;
        Which item, previous, next;
        const char *order;
    } cases[] = {
        {"before the next", C, None, A, "c a b"},
        {"after the previous, with no next", A, C, None, "b c a"},
        {"the next first, when both are there", C, A, B, "a c b"},
        {"a next elsewhere: after the previous", A, B, Elsewhere, "b a c"},
        {"itself as a neighbour: nothing", B, B, B, "a b c"},
        {"no neighbours: nothing", B, None, None, "a b c"},
        {"no item: nothing", None, A, C, "a b c"},
    };
    for (const auto &test : cases) {
        Rows rows;
        // Indexed by Which, so the entries must keep the enum's order, with None as the null
        // pointer.
        QQuickItem *const items[] = {nullptr, rows.a, rows.b, rows.c, rows.elsewhere};
        // Item c with next a goes in front of it: "a b c" becomes "c a b".
        KeyboardOrder().place(items[test.item], items[test.previous], items[test.next]);
        EXPECT_EQ(rows.order().toStdString(), test.order) << test.what;
    }
}

} // namespace
} // namespace vorlan
