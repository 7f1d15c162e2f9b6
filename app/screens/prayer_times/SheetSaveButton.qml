import QtQuick
import Vorlan

// The full-width gold button at the foot of a prayer sheet.
VButton {
    id: button

    implicitHeight: 50
    radius: Theme.radius.lg

    background: Rectangle {
        radius: button.radius
        color: button.pressed ? Theme.current.palette.gold2 : Theme.current.palette.gold
        opacity: button.hovered ? 0.92 : 1
    }

    contentItem: VText {
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.current.tokens.sheetButtonText
        textStyle: TextStyle.Subtitle
        font.weight: Font.ExtraBold
    }
}
