import QtQuick
import Vorlan

// One verse of the queue; the current one is drawn in gold with an equaliser at its end.
VButton {
    id: row

    property string number: ""
    property string title: ""
    property string subtitle: ""
    property string detail: ""
    property bool current: false
    property bool tappable: true

    readonly property themePaletteColors colors: Theme.current.palette
    readonly property color accent: colors.gold

    // A row that cannot be played is no tab stop and takes no presses.
    enabled: row.tappable
    label: row.detail
    height: 66
    radius: Theme.radius.lg
    Accessible.role: Accessible.ListItem
    Accessible.selectable: true
    Accessible.selected: row.current

    background: Rectangle {
        radius: row.radius
        color: row.current ? Theme.current.tokens.accentSoft
                           : row.hovered ? row.colors.bg3 : "transparent"
        border.width: 1
        border.color: row.current ? Theme.current.tokens.accentBorder : "transparent"
        Behavior on color { ColorAnimation { duration: 180 } }
        Behavior on border.color { ColorAnimation { duration: 180 } }
    }

    // Laid out by anchors on the row itself, not as a content item.
    Item {
        anchors.fill: parent
        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 11
            color: row.current ? row.accent : row.colors.bg3
            border.width: row.current ? 0 : 1
            border.color: row.colors.border
            Behavior on color { ColorAnimation { duration: 180 } }
            VText {
                anchors.centerIn: parent
                text: row.number
                color: row.current ? Theme.current.tokens.onAccentLabel : row.colors.text2
                textStyle: TextStyle.Body
                font.weight: Font.Bold
            }
        }

        Column {
            anchors.left: badge.right
            anchors.leftMargin: Theme.spacing.mdPlus
            anchors.right: marker.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            VText {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: row.current ? row.accent : row.colors.text
                textStyle: TextStyle.Lead
            }
            VText {
                width: parent.width
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: row.colors.text2
                textStyle: TextStyle.Small
            }
            VText {
                width: parent.width
                text: row.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: row.current ? row.accent : row.colors.text3
                textStyle: TextStyle.Caption
                font.weight: Font.Medium
            }
        }

        VIcon {
            id: marker
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.lg
            anchors.verticalCenter: parent.verticalCenter
            name: "equalizer"
            size: 20
            color: row.accent
            opacity: row.current ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180 } }
        }
    }
}
