import QtQuick
import Vorlan

// A verse of the list: playable rows show a play mark and light up while their verse is recited;
// rows that cannot play are muted and react to nothing.
VButton {
    id: row

    property int number: 0
    property bool current: false
    property bool canPlay: true

    enabled: canPlay
    label: text
    toggles: canPlay
    active: current
    radius: Theme.radius.lg
    implicitHeight: 56
    leftPadding: Theme.spacing.md
    rightPadding: Theme.spacing.lg

    background: Rectangle {
        radius: row.radius
        color: row.current ? Theme.current.tokens.accentFaint
                           : (row.hovered ? Theme.current.tokens.cardFill : Theme.current.palette.bg2)
        border.width: 1
        border.color: row.current ? Theme.current.tokens.accentBorder : Theme.current.palette.border
        Behavior on color {
            ColorAnimation {
                duration: 150
            }
        }
    }
    // qmllint disable deferred-property-id
    contentItem: Item {
        Rectangle {
            id: circle
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            radius: 17
            color: row.current ? Theme.current.palette.gold : Theme.current.palette.bg3
            Behavior on color {
                ColorAnimation {
                    duration: 150
                }
            }
            VIcon {
                anchors.centerIn: parent
                visible: row.current
                name: "speaker"
                size: 18
                color: Theme.current.tokens.onAccent
            }
            VText {
                anchors.centerIn: parent
                visible: !row.current
                text: row.number
                color: Theme.current.palette.text2
                textStyle: TextStyle.Caption
                font.weight: Font.Bold
            }
        }
        VText {
            anchors.left: circle.right
            anchors.leftMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            color: row.current ? Theme.current.palette.gold
                               : (row.canPlay ? Theme.current.palette.text2 : Theme.current.palette.text3)
            textStyle: TextStyle.Body
            font.weight: Font.DemiBold
        }
        VIcon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: row.canPlay
            name: row.current ? "pause" : "playCircle"
            size: 22
            color: row.current ? Theme.current.palette.gold : Theme.current.palette.text2
        }
    }
    // qmllint enable deferred-property-id
}
