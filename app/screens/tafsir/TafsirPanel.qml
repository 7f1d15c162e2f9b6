import QtQuick
import Vorlan

// A card of the tafsir reader holding one column of content.
Rectangle {
    id: panel

    default property alias content: body.data

    implicitHeight: body.childrenRect.height + 36
    radius: Theme.radius.xlPlus
    color: Theme.current.palette.bg2
    border.width: 1
    border.color: Theme.current.palette.border

    Item {
        id: body
        x: 18
        y: 18
        width: panel.width - 36
        height: childrenRect.height
    }
}
