import QtQuick
import Vorlan

// One entry of the quick-actions menu: a tinted icon, the title over the subtitle, a chevron.
VButton {
    id: tile

    property string iconName: ""
    property string heading: ""
    property string detail: ""

    label: heading
    radius: Theme.radius.lg
    implicitHeight: Math.max(68, texts.implicitHeight + 24)
    padding: Theme.spacing.md

    background: Rectangle {
        radius: tile.radius
        color: tile.down ? Theme.current.tokens.accentPressed
                         : (tile.hovered ? Theme.current.tokens.accentSoft : Theme.current.palette.bg4)
        border.width: 1
        border.color: Theme.current.palette.border
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Rectangle {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: Theme.radius.md
            color: Theme.current.tokens.accentSoft
            VIcon {
                anchors.centerIn: parent
                name: tile.iconName
                size: 22
                color: Theme.current.palette.gold
            }
        }
        Column {
            id: texts
            anchors.left: badge.right
            anchors.leftMargin: Theme.spacing.md
            anchors.right: chevron.left
            anchors.rightMargin: Theme.spacing.sm
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            VText {
                width: parent.width
                text: tile.heading
                elide: Text.ElideRight
                color: Theme.current.palette.text
                textStyle: TextStyle.Lead
            }
            VText {
                width: parent.width
                text: tile.detail
                wrapMode: Text.Wrap
                color: Theme.current.palette.text3
                textStyle: TextStyle.Caption
            }
        }
        VIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevronRight"
            size: 20
            color: Theme.current.palette.text3
        }
    }
    // qmllint enable deferred-property-id
}
