import QtQuick
import Vorlan

// A panel that asks for a moment: a small spinner, a title and a muted hint, all centred.
Rectangle {
    id: overlay

    property string title: ""
    property string hint: ""

    implicitHeight: 104
    height: 104
    radius: Theme.radius.mdPlus
    color: Theme.current.palette.bg4
    border.width: 1
    border.color: Theme.current.palette.border

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: Theme.spacing.xsPlus
        GoldSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        VText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: overlay.title
            color: Theme.current.palette.text
            textStyle: TextStyle.Body
            font.weight: Font.DemiBold
        }
        VText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: overlay.hint
            color: Theme.current.palette.text3
            textStyle: TextStyle.Caption
        }
    }
}
