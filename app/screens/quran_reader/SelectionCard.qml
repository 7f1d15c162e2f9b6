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
    property color accent: Theme.current.palette.gold
    property bool emphasised: false

    label: labelText + ": " + valueText
    implicitHeight: 76
    radius: 18

    background: Rectangle {
        radius: card.radius
        color: card.emphasised ? Qt.tint(Theme.current.tokens.cardFill, Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.12))
                               : card.hovered ? Theme.current.palette.bg4 : Theme.current.tokens.cardFill
        border.width: 1
        border.color: card.emphasised ? Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.45) : Theme.current.palette.border
        Behavior on color { ColorAnimation { duration: 160 } }
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Rectangle {
            id: tile
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 14
            color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.16)
            VIcon {
                anchors.centerIn: parent
                name: card.iconName
                size: 22
                color: card.accent
            }
        }
        Column {
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Rectangle {
                width: pillText.implicitWidth + 14
                height: 18
                radius: 9
                color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.16)
                VText {
                    id: pillText
                    anchors.centerIn: parent
                    text: card.labelText
                    color: card.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Bold
                }
            }
            VText {
                width: parent.width
                text: card.valueText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.current.palette.text
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            VText {
                width: parent.width
                text: card.hintText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.current.palette.text3
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
        VIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: card.mirrored ? "arrowLeft" : "chevronRight"
            size: 18
            color: card.accent
        }
    }
    // qmllint enable deferred-property-id
}
