import QtQuick
import Vorlan

// A choice among several, such as a speed or a verse: filled with the accent while selected.
VButton {
    id: control

    property bool selected: false
    property real pixelSize: 14
    property color restTextColor: Theme.current.palette.text

    toggles: true
    active: selected
    implicitWidth: Math.max(46, implicitContentWidth + 24)
    implicitHeight: 40
    radius: 12

    background: Rectangle {
        radius: control.radius
        color: control.selected ? Theme.current.palette.gold
                                : control.hovered ? Theme.current.palette.bg4 : Theme.current.palette.bg3
        border.width: control.selected ? 0 : 1
        border.color: Theme.current.palette.border
        Behavior on color { ColorAnimation { duration: 180 } }
    }

    contentItem: Text {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.selected ? Theme.current.tokens.onAccentLabel : control.restTextColor
        font.family: Theme.fontFamily
        font.pixelSize: control.pixelSize
        font.weight: Font.Bold
        Behavior on color { ColorAnimation { duration: 180 } }
    }
}
