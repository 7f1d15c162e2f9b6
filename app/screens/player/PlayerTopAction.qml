import QtQuick
import Vorlan

// A square button of the header.
Rectangle {
    id: action

    property string icon: ""
    property string label: ""
    signal activated()

    width: 44
    height: 44
    radius: 14
    color: area.pressed ? Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.16)
                        : area.containsMouse ? AppPalette.kBg4 : AppPalette.kBg3
    border.width: 1
    border.color: AppPalette.kBorder

    Accessible.role: Accessible.Button
    Accessible.name: action.label
    Accessible.onPressAction: action.activated()

    PlayerIcon {
        anchors.centerIn: parent
        name: action.icon
        size: 22
        color: AppPalette.kText
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: action.activated()
    }
}
