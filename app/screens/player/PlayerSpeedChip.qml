import QtQuick
import Vorlan

// One speed choice; the selected one is filled with gold.
Rectangle {
    id: chip

    property string label: ""
    property bool selected: false
    signal activated()

    width: 76
    height: 38
    radius: 12
    color: chip.selected ? AppPalette.kGold : area.containsMouse ? AppPalette.kBg4 : AppPalette.kBg3
    border.width: chip.selected ? 0 : 1
    border.color: AppPalette.kBorder
    Behavior on color { ColorAnimation { duration: 180 } }

    Accessible.role: Accessible.Button
    Accessible.name: chip.label
    Accessible.checkable: true
    Accessible.checked: chip.selected
    Accessible.onPressAction: chip.activated()

    Text {
        anchors.centerIn: parent
        text: chip.label
        color: chip.selected ? "black" : AppPalette.kText
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Bold
        Behavior on color { ColorAnimation { duration: 180 } }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.activated()
    }
}
