import QtQuick
import Vorlan

// One reciter: flag, names and badges; the active one is tinted with the accent and checked.
VButton {
    id: card

    property string name: ""
    property string nameAr: ""
    property string flag: ""
    property string styleText: ""
    property string country: ""
    property bool current: false
    property string arabicFamily: ""

    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    text: card.name
    toggles: true
    active: card.current
    radius: Theme.radius.lgPlus
    implicitHeight: Math.max(84, column.implicitHeight + 28)

    background: Rectangle {
        radius: card.radius
        color: card.current ? card.tokens.accentFaint : card.hovered ? card.colors.bg3 : card.tokens.cardFill
        border.width: card.current ? 2 : 1
        border.color: card.current ? card.colors.gold : card.colors.border
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.width { NumberAnimation { duration: 200 } }
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Rectangle {
            id: flagDisc
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing.mdPlus
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 22
            color: card.colors.bg3
            VText {
                anchors.centerIn: parent
                text: card.flag
                textStyle: TextStyle.TitleLarge
                face: TextStyle.Emoji
            }
        }
        Column {
            id: column
            anchors.left: flagDisc.right
            anchors.leftMargin: Theme.spacing.md
            anchors.right: mark.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            VText {
                width: parent.width
                text: card.name
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: card.current ? card.colors.gold : card.colors.text
                textStyle: TextStyle.Lead
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            VText {
                width: parent.width
                visible: card.nameAr.length > 0
                text: card.nameAr
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                color: card.colors.text2
                textStyle: TextStyle.Lead
                face: TextStyle.Arabic
                arabicFamily: card.arabicFamily
                LayoutMirroring.enabled: false
            }
            Row {
                spacing: Theme.spacing.xsPlus
                ReciterBadge {
                    text: card.styleText
                    accent: card.current
                }
                ReciterBadge {
                    visible: card.country.length > 0
                    text: card.country
                }
            }
        }
        Item {
            id: mark
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.mdPlus
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            Rectangle {
                anchors.fill: parent
                radius: 13
                visible: card.current
                color: card.colors.gold
                VIcon {
                    anchors.centerIn: parent
                    name: "check"
                    size: 16
                    strokeWidth: 2.4
                    color: card.tokens.onAccent
                }
            }
            VIcon {
                anchors.centerIn: parent
                visible: !card.current
                name: "radioOff"
                size: 24
                color: card.colors.text3
            }
        }
    }
    // qmllint enable deferred-property-id
}
