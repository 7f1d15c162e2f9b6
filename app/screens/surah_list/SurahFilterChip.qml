import QtQuick
import Vorlan

// One chip of the surah list's chip line: filled with its tone and a dark label when chosen.
VButton {
    id: chip

    property bool chosen: false
    property color toneColor: Theme.current.palette.gold

    toggles: true
    active: chosen
    radius: height / 2
    leftPadding: Theme.spacing.lg
    rightPadding: Theme.spacing.lg

    background: Rectangle {
        radius: chip.radius
        color: chip.chosen ? chip.toneColor : Theme.current.palette.bg3
        border.width: chip.chosen ? 0 : 1
        border.color: Theme.current.palette.border
        Behavior on color {
            ColorAnimation {
                duration: 180
            }
        }
    }
    contentItem: VText {
        text: chip.text
        verticalAlignment: Text.AlignVCenter
        color: chip.chosen ? Theme.current.tokens.onAccent : Theme.current.palette.text2
        textStyle: TextStyle.Small
        font.weight: Font.Bold
        Behavior on color {
            ColorAnimation {
                duration: 180
            }
        }
    }
}
