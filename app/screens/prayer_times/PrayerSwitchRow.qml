import QtQuick
import Vorlan

// A switch with its title and explaining line; the whole row is one control. The track turns
// gold while on; while disabled the row is greyed and keeps its value.
VButton {
    id: row

    property string title: ""
    property string subtitle: ""
    property bool switchedOn: false

    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    label: title
    toggles: true
    active: switchedOn
    Accessible.role: Accessible.CheckBox
    implicitHeight: Math.max(texts.implicitHeight, 32) + 20
    radius: Theme.radius.mdPlus
    opacity: enabled ? 1 : 0.45

    background: Rectangle {
        radius: row.radius
        color: row.hovered && row.enabled ? row.colors.bg4 : row.colors.bg3
        border.width: 1
        border.color: row.colors.border
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Column {
            id: texts
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing.mdPlus
            anchors.right: track.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            VText {
                width: parent.width
                text: row.title
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: row.colors.text
                textStyle: TextStyle.Lead
            }
            VText {
                width: parent.width
                text: row.subtitle
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: row.colors.text3
                textStyle: TextStyle.Caption
            }
        }
        Rectangle {
            id: track
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.mdPlus
            anchors.verticalCenter: parent.verticalCenter
            width: 46
            height: 28
            radius: 14
            color: row.switchedOn ? row.colors.gold : row.colors.bg4
            border.width: 1
            border.color: row.switchedOn ? row.colors.gold : row.colors.border
            Behavior on color { ColorAnimation { duration: 160 } }
            Rectangle {
                width: 22
                height: 22
                radius: 11
                y: 3
                x: row.switchedOn === !row.mirrored ? parent.width - width - 3 : 3
                color: row.switchedOn ? row.tokens.onAccent : row.colors.text3
                Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
            }
        }
    }
    // qmllint enable deferred-property-id
}
