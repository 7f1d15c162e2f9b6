import QtQuick
import Vorlan

// The reader's rounded card: a column with padding on a raised surface.
Rectangle {
    id: card

    default property alias content: column.data
    property real padding: Theme.spacing.lg
    property alias spacing: column.spacing

    implicitHeight: column.implicitHeight + 2 * padding
    radius: Theme.radius.xl
    color: Theme.current.tokens.cardFill
    border.width: 1
    border.color: Theme.current.palette.border

    Column {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: Theme.spacing.smPlus
    }
}
