import QtQuick
import Vorlan

// One of the three selection cards: icon tile, label pill, value, hint and a chevron; the whole
// card is one button.
VButton {
    id: card

    property string iconName: ""
    property string labelText: ""
    property string valueText: ""
    property string hintText: ""
    property themeAccentTint tint: Theme.current.goldTint
    property bool emphasised: false

    label: labelText + ": " + valueText
    implicitHeight: 76
    radius: Theme.radius.lgPlus

    background: Rectangle {
        radius: card.radius
        color: card.emphasised ? card.tint.emphasisedFill
                               : card.hovered ? Theme.current.palette.bg4 : Theme.current.tokens.cardFill
        border.width: 1
        border.color: card.emphasised ? card.tint.border : Theme.current.palette.border
        Behavior on color { ColorAnimation { duration: 160 } }
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Rectangle {
            id: tile
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: Theme.radius.mdPlus
            color: card.tint.fill
            VIcon {
                anchors.centerIn: parent
                name: card.iconName
                size: 22
                color: card.tint.accent
            }
        }
        Column {
            anchors.left: tile.right
            anchors.leftMargin: Theme.spacing.md
            anchors.right: chevron.left
            anchors.rightMargin: Theme.spacing.sm
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Rectangle {
                width: pillText.implicitWidth + 14
                height: 18
                radius: 9
                color: card.tint.fill
                VText {
                    id: pillText
                    anchors.centerIn: parent
                    text: card.labelText
                    color: card.tint.accent
                    textStyle: TextStyle.Tag
                }
            }
            VText {
                width: parent.width
                text: card.valueText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.current.palette.text
                textStyle: TextStyle.Lead
            }
            VText {
                width: parent.width
                text: card.hintText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.current.palette.text3
                textStyle: TextStyle.Caption
            }
        }
        VIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            name: card.mirrored ? "arrowLeft" : "chevronRight"
            size: 18
            color: card.tint.accent
        }
    }
    // qmllint enable deferred-property-id
}
