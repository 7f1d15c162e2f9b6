import QtQuick
import Vorlan

// One reciter of the library: tappable as a whole, with its avatar, name, line of facts and, at
// the end, a spinner while it opens, else an arrow out (catalogue) or a chevron.
VButton {
    id: tile

    property string name: ""
    property string meta: ""
    property string photo: ""
    property string trail: "chevronRight"

    text: tile.name
    radius: Theme.radius.lgPlus
    implicitHeight: 72
    padding: Theme.spacing.mdPlus

    background: Rectangle {
        radius: tile.radius
        color: tile.hovered ? Theme.current.palette.bg3 : Theme.current.tokens.cardFill
        border.width: 1
        border.color: Theme.current.palette.border
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        ReciterAvatar {
            id: avatar
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            photo: tile.photo
            size: 44
        }
        Column {
            anchors.left: avatar.right
            anchors.leftMargin: Theme.spacing.md
            anchors.right: end.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            VText {
                width: parent.width
                text: tile.name
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                color: Theme.current.palette.text
                textStyle: TextStyle.Lead
            }
            VText {
                width: parent.width
                text: tile.meta
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                color: Theme.current.palette.text2
                textStyle: TextStyle.Caption
            }
        }
        Item {
            id: end
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            GoldSpinner {
                anchors.centerIn: parent
                visible: tile.trail === "spinner"
            }
            VIcon {
                anchors.centerIn: parent
                visible: tile.trail !== "spinner"
                name: tile.trail
                size: 20
                color: Theme.current.palette.text3
            }
        }
    }
    // qmllint enable deferred-property-id
}
