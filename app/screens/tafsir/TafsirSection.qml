import QtQuick
import Vorlan

// A section of the verse view: an icon badge and the title in bold, the body below.
TafsirPanel {
    id: section

    property string title: ""
    property string iconName: ""
    default property alias body: inner.data

    Column {
        width: parent.width
        spacing: Theme.spacing.md
        Row {
            spacing: Theme.spacing.smPlus
            Rectangle {
                width: 32
                height: 32
                radius: Theme.radius.smPlus
                color: Theme.current.tokens.accentFaint
                VIcon {
                    anchors.centerIn: parent
                    name: section.iconName
                    size: 17
                    color: Theme.current.palette.gold
                }
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: section.title
                color: Theme.current.palette.text
                textStyle: TextStyle.Subtitle
            }
        }
        Column {
            id: inner
            width: parent.width
            spacing: Theme.spacing.smPlus
        }
    }
}
