import QtQuick
import Vorlan

// Switches between the whole surah and verse-by-verse playback.
Rectangle {
    id: chip

    property bool fullSurahMode: true
    property string text: ""
    property string icon: ""
    signal activated()

    implicitWidth: row.implicitWidth + 32
    height: 40
    radius: 20
    color: area.pressed ? Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.2)
                        : area.containsMouse ? Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.14)
                                             : Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.09)
    border.width: 1
    border.color: Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.38)

    Accessible.role: Accessible.Button
    Accessible.name: chip.text
    Accessible.onPressAction: chip.activated()

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        PlayerIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 18
            color: AppPalette.kGold
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: AppPalette.kGold
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Bold
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.activated()
    }
}
