import QtQuick
import Vorlan

// Stands in for content that failed to load: a red-tinted box with an error icon and the message.
Rectangle {
    id: tile

    property string message: ""

    implicitWidth: 320
    implicitHeight: Math.max(52, messageText.implicitHeight + 28)
    radius: Theme.radius.lg
    color: Theme.current.tokens.errorFill
    border.width: 1
    border.color: Theme.current.tokens.errorBorder

    Accessible.role: Accessible.AlertMessage
    Accessible.name: tile.message

    VIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacing.mdPlus
        anchors.verticalCenter: parent.verticalCenter
        name: "errorOutline"
        size: 20
        color: Theme.current.tokens.errorText
    }
    VText {
        id: messageText
        anchors.left: icon.right
        anchors.leftMargin: Theme.spacing.smPlus
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing.mdPlus
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        text: tile.message
        color: Theme.current.tokens.errorText
        textStyle: TextStyle.Small
        font.weight: Font.DemiBold
    }
}
