import QtQuick
import Vorlan

// One fact of the surah: the icon, the value in bold and the label small and muted.
Rectangle {
    id: card

    property string label: ""
    property string value: ""
    property string iconName: ""
    property color accent: Theme.current.palette.gold

    implicitHeight: 96
    radius: Theme.radius.lgPlus
    color: Theme.current.palette.bg2
    border.width: 1
    border.color: Theme.current.palette.border

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.xs
        VIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: card.iconName
            size: 22
            color: card.accent
        }
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.value
            color: card.accent
            textStyle: TextStyle.SubtitleLarge
        }
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.label
            color: Theme.current.palette.text3
            textStyle: TextStyle.Tag
            font.weight: Font.Normal
        }
    }
}
