import QtQuick
import Vorlan

// A chip in the hero card's bottom row; its text stays on one line of at most 132 px.
Rectangle {
    id: chip

    property string icon: ""
    property string text: ""

    implicitWidth: row.implicitWidth + 22
    height: 32
    radius: Theme.radius.md
    color: Theme.current.tokens.heroChipFill
    border.width: 1
    border.color: Theme.current.tokens.heroChipBorder

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7
        VIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 15
            color: Theme.current.tokens.heroChipIcon
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 132)
            text: chip.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.current.tokens.heroChipText
            textStyle: TextStyle.Small
            font.weight: Font.Medium
        }
    }
}
