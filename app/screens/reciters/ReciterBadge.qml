import QtQuick
import Vorlan

// A small rounded label in its tint, on the tint at 10 %.
Rectangle {
    id: badge

    property string text: ""
    property color tint: Theme.current.palette.text3

    width: label.implicitWidth + 16
    height: 22
    radius: 11
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)

    VText {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        color: badge.tint
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
