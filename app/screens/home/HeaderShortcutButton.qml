import QtQuick
import Vorlan

// A round header button: the icon in gold, or a flag over a short code, with a tooltip.
VButton {
    id: control

    property string tooltip: ""
    property real size: 46
    property real iconSize: 20
    property string iconName: ""
    // A flag and code replace the icon.
    property string flag: ""
    property string code: ""

    label: tooltip
    implicitWidth: size
    implicitHeight: size
    radius: size / 2

    HoverTip {
        text: control.tooltip
    }

    background: Rectangle {
        radius: control.radius
        color: control.down ? Theme.current.tokens.accentPressed
                            : (control.hovered ? Theme.current.palette.bg4 : Theme.current.palette.bg3)
        border.width: 1
        border.color: Theme.current.palette.border
    }

    contentItem: Item {
        VIcon {
            anchors.centerIn: parent
            visible: control.flag === ""
            name: control.iconName
            size: control.iconSize
            color: Theme.current.palette.gold
        }
        Column {
            anchors.centerIn: parent
            visible: control.flag !== ""
            spacing: -2
            VText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: control.flag
                face: TextStyle.Emoji
                // Drawn as the icon it stands in for.
                font.pixelSize: control.iconSize - 3
            }
            VText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: control.code
                color: Theme.current.palette.gold
                textStyle: TextStyle.Tiny
                font.capitalization: Font.AllUppercase
            }
        }
    }
}
