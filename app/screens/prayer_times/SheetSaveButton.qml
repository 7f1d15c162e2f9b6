import QtQuick
import Vorlan

// The full-width gold button at the foot of a prayer sheet.
VButton {
    id: button

    implicitHeight: 50
    radius: 16

    background: Rectangle {
        radius: button.radius
        color: button.pressed ? Theme.current.palette.gold2 : Theme.current.palette.gold
        opacity: button.hovered ? 0.92 : 1
    }

    contentItem: Text {
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.current.tokens.sheetButtonText
        font.family: Theme.fontFamily
        font.pixelSize: 16
        font.weight: Font.ExtraBold
    }
}
