import QtQuick
import Vorlan

// A box with one centred sentence, standing in for what cannot be offered.
Rectangle {
    id: box

    property string text: ""

    implicitHeight: label.implicitHeight + 32
    radius: Theme.radius.lgPlus
    color: Theme.current.palette.bg2
    border.width: 1
    border.color: Theme.current.palette.border

    VText {
        id: label
        anchors.centerIn: parent
        width: parent.width - 32
        text: box.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.current.palette.text2
        textStyle: TextStyle.Body
    }
}
