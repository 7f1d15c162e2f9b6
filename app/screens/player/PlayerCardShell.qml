import QtQuick
import Vorlan

// The rounded frame of the timeline, controls, queue, speed and jump sections.
Rectangle {
    id: shell

    default property alias content: column.data
    property real spacing: Theme.spacing.mdPlus

    implicitHeight: column.implicitHeight + 36
    height: implicitHeight
    radius: Theme.radius.xlPlus
    color: Theme.current.tokens.cardFill
    border.width: 1
    border.color: Theme.current.palette.border

    Column {
        id: column
        x: 18
        y: 18
        width: shell.width - 36
        spacing: shell.spacing
    }
}
