import QtQuick
import Vorlan

// A small pill with an icon and a short text (summary chips and the surah card's meta chips).
Rectangle {
    id: chip

    property string iconName: ""
    property string text: ""
    property color accent: Theme.current.palette.gold

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 30
    radius: height / 2
    color: Theme.current.palette.bg3
    border.width: 1
    border.color: Theme.current.palette.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacing.xsPlus
        VIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.iconName
            size: 15
            color: chip.accent
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: Theme.current.palette.text2
            textStyle: TextStyle.Caption
            font.weight: Font.DemiBold
        }
    }
}
