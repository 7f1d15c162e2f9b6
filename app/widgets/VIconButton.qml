import QtQuick
import Vorlan

// A square or round button that shows one icon (the name "spinner" turns a ring). Its colours
// default to a raised surface; filled and quiet buttons pass their own tokens.
VButton {
    id: control

    property string iconName: ""
    property real iconSize: 24
    property color fill: Theme.current.palette.bg3
    property color hoverFill: Theme.current.palette.bg4
    property color pressFill: Theme.current.tokens.accentPressed
    property color borderColor: Theme.current.palette.border
    property color iconColor: Theme.current.palette.text

    implicitWidth: 44
    implicitHeight: 44

    background: Rectangle {
        radius: control.radius
        color: control.pressed ? control.pressFill : control.hovered && control.enabled ? control.hoverFill : control.fill
        border.width: control.borderColor.a > 0 ? 1 : 0
        border.color: control.borderColor
        Behavior on color { ColorAnimation { duration: 160 } }
    }

    contentItem: Item {
        VIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.iconColor
        }
    }
}
