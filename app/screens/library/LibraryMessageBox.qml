import QtQuick
import Vorlan

// A rounded neutral box with a centred message, where a list has nothing to show.
Rectangle {
    id: box

    property string message: ""

    implicitWidth: 320
    implicitHeight: label.implicitHeight + 36
    radius: Theme.radius.lg
    color: Theme.current.tokens.cardFill
    border.width: 1
    border.color: Theme.current.palette.border
    Accessible.role: Accessible.StaticText
    Accessible.name: box.message

    VText {
        id: label
        objectName: "messageText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.spacing.lgPlus
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: box.message
        color: Theme.current.palette.text2
        textStyle: TextStyle.Body
    }
}
