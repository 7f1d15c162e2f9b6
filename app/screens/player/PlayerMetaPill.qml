import QtQuick
import Vorlan

// A small pill in the hero card's top row.
Rectangle {
    id: pill

    property string icon: ""
    property string text: ""

    implicitWidth: row.implicitWidth + 24
    height: 30
    radius: 15
    color: Qt.rgba(1, 1, 1, 0.09)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.14)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        PlayerIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.icon
            size: 15
            color: Qt.rgba(1, 1, 1, 0.88)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            color: Qt.rgba(1, 1, 1, 0.9)
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
