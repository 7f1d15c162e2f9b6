import QtQuick
import Vorlan

// A chip in the hero card's bottom row; its text stays on one line of at most 132 px.
Rectangle {
    id: chip

    property string icon: ""
    property string text: ""

    implicitWidth: row.implicitWidth + 22
    height: 32
    radius: 12
    color: Qt.rgba(0, 0, 0, 0.24)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7
        PlayerIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 15
            color: Qt.rgba(1, 1, 1, 0.78)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 132)
            text: chip.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Qt.rgba(1, 1, 1, 0.84)
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
        }
    }
}
