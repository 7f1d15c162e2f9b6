import QtQuick
import Vorlan

// A choice among several, such as a speed or a verse: filled with the accent while selected.
VButton {
    id: control

    property bool selected: false
    property int textStyle: TextStyle.Body
    property color restTextColor: Theme.current.palette.text

    toggles: true
    active: selected
    implicitWidth: Math.max(46, implicitContentWidth + 24)
    implicitHeight: 40
    radius: Theme.radius.md

    background: Rectangle {
        radius: control.radius
        color: control.selected ? Theme.current.palette.gold
                                : control.hovered ? Theme.current.palette.bg4 : Theme.current.palette.bg3
        border.width: control.selected ? 0 : 1
        border.color: Theme.current.palette.border
        Behavior on color { ColorAnimation { duration: 180 } }
    }

    contentItem: VText {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.selected ? Theme.current.tokens.onAccentLabel : control.restTextColor
        textStyle: control.textStyle
        font.weight: Font.Bold
        Behavior on color { ColorAnimation { duration: 180 } }
    }
}
