import QtQuick
import Vorlan

// A small rounded label, quiet or in the accent.
Rectangle {
    id: badge

    property string text: ""
    property bool accent: false

    width: label.implicitWidth + 16
    height: 22
    radius: 11
    color: badge.accent ? Theme.current.tokens.accentBadgeFill : Theme.current.tokens.badgeFill

    VText {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        color: badge.accent ? Theme.current.palette.gold : Theme.current.palette.text3
        textStyle: TextStyle.Tag
        font.weight: Font.DemiBold
    }
}
