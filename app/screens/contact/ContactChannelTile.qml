import QtQuick
import Vorlan

// One contact channel: a tap opens it, the Copy button copies the shown value.
VButton {
    id: tile

    property string iconName: ""
    property string channelLabel: ""
    property string value: ""
    property string copyText: ""
    property string copyName: ""
    signal copyRequested()

    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    text: tile.channelLabel
    radius: Theme.radius.lgPlus
    implicitHeight: Math.max(72, texts.implicitHeight + 28)

    background: Rectangle {
        radius: tile.radius
        color: tile.hovered ? tile.colors.bg3 : tile.tokens.cardFill
        border.width: 1
        border.color: tile.colors.border
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing.mdPlus
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            height: 42
            radius: Theme.radius.md
            color: tile.tokens.accentFaint
            border.width: 1
            border.color: tile.tokens.accentBorder
            VIcon {
                anchors.centerIn: parent
                name: tile.iconName
                size: 20
                color: tile.colors.gold
            }
        }
        Column {
            id: texts
            anchors.left: badge.right
            anchors.leftMargin: Theme.spacing.md
            anchors.right: copyButton.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing.xxs
            VText {
                objectName: "channelLabel"
                text: tile.channelLabel
                color: tile.colors.text2
                textStyle: TextStyle.Caption
                font.weight: Font.Bold
            }
            VText {
                objectName: "channelValue"
                width: parent.width
                text: tile.value
                wrapMode: Text.WrapAnywhere
                textFormat: Text.PlainText
                color: tile.colors.text
                textStyle: TextStyle.Lead
                font.weight: Font.Normal
            }
        }
        VPillButton {
            id: copyButton
            objectName: "copyButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.smPlus
            anchors.verticalCenter: parent.verticalCenter
            tone: VPillButton.Quiet
            iconName: "copy"
            text: tile.copyText
            label: tile.copyName
            onClicked: tile.copyRequested()
        }
    }
    // qmllint enable deferred-property-id
}
