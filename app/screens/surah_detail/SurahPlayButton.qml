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
    radius: Theme.radius.lgPlus
    implicitHeight: 64
    leftPadding: Theme.spacing.mdPlus
    rightPadding: Theme.spacing.mdPlus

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
            anchors.leftMargin: Theme.spacing.smPlus
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing.xxs
            VText {
                width: parent.width
                text: button.title
                elide: Text.ElideRight
                color: button.secondary ? Theme.current.palette.text : Theme.current.tokens.onAccent
                textStyle: TextStyle.Lead
            }
            VText {
                width: parent.width
                text: button.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
                color: button.secondary ? Theme.current.palette.text2 : Theme.current.tokens.onAccent
                textStyle: TextStyle.Caption
            }
        }
    }
    // qmllint enable deferred-property-id
}
