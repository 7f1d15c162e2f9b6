import QtQuick
import Vorlan

// A small pill in the hero card's top row.
Rectangle {
    id: pill

    property string icon: ""
    property string text: ""

    implicitWidth: row.implicitWidth + 24
    height: 30
    radius: 15
    color: Theme.current.tokens.heroPillFill
    border.width: 1
    border.color: Theme.current.tokens.heroPillBorder

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacing.xsPlus
        VIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.icon
            size: 15
            color: Theme.current.tokens.heroPillIcon
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            color: Theme.current.tokens.heroPillText
            textStyle: TextStyle.Caption
            font.weight: Font.DemiBold
        }
    }
}
