import QtQuick
import Vorlan

// A control of the panel: the icon, the caption in small type above the value (one line, cut with an
// ellipsis) and a downward chevron.
VButton {
    id: button

    property string iconName: ""
    property string caption: ""
    property string value: ""

    label: caption + ", " + value
    radius: 16
    implicitHeight: 60
    leftPadding: 14
    rightPadding: 14

    background: Rectangle {
        radius: button.radius
        color: button.down ? Theme.current.palette.bg4
                           : (button.hovered ? Theme.current.tokens.cardFill : Theme.current.palette.bg3)
        border.width: 1
        border.color: Theme.current.palette.border
    }
    // qmllint disable deferred-property-id
    contentItem: Item {
        VIcon {
            id: icon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 20
            color: Theme.current.palette.gold
        }
        Column {
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VText {
                width: parent.width
                text: button.caption
                color: Theme.current.palette.text3
                font.family: Theme.fontFamily
                font.pixelSize: 11
            }
            VText {
                width: parent.width
                text: button.value
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.current.palette.text
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
        }
        VIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevronDown"
            size: 18
            color: Theme.current.palette.text2
        }
    }
    // qmllint enable deferred-property-id
}
