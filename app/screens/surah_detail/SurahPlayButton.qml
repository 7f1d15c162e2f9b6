import QtQuick
import Vorlan

// One of the two playback buttons: the primary one filled with the accent, the secondary one on the
// card fill with a light accent outline.
VButton {
    id: button

    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    property bool secondary: false

    label: title + ", " + subtitle
    radius: 18
    implicitHeight: 64
    leftPadding: 14
    rightPadding: 14

    background: Rectangle {
        radius: button.radius
        color: button.secondary ? Theme.current.palette.bg3
                                : (button.down ? Theme.current.tokens.accentPressed : Theme.current.palette.gold)
        border.width: button.secondary ? 1 : 0
        border.color: Theme.current.tokens.accentBorder
    }
    // qmllint disable deferred-property-id
    contentItem: Item {
        VIcon {
            id: icon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 22
            color: button.secondary ? Theme.current.palette.gold : Theme.current.tokens.onAccent
        }
        Column {
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VText {
                width: parent.width
                text: button.title
                elide: Text.ElideRight
                color: button.secondary ? Theme.current.palette.text : Theme.current.tokens.onAccent
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            VText {
                width: parent.width
                text: button.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
                color: button.secondary ? Theme.current.palette.text2 : Theme.current.tokens.onAccent
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }
    // qmllint enable deferred-property-id
}
