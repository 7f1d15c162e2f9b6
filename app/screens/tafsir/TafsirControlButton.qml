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
    radius: Theme.radius.lg
    implicitHeight: 60
    leftPadding: Theme.spacing.mdPlus
    rightPadding: Theme.spacing.mdPlus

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
            anchors.leftMargin: Theme.spacing.smPlus
            anchors.right: chevron.left
            anchors.rightMargin: Theme.spacing.sm
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing.xxs
            VText {
                width: parent.width
                text: button.caption
                color: Theme.current.palette.text3
                textStyle: TextStyle.Tag
                font.weight: Font.Normal
            }
            VText {
                width: parent.width
                text: button.value
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.current.palette.text
                textStyle: TextStyle.Lead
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
