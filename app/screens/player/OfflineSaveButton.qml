import QtQuick
import Vorlan

// Saves the loaded recitation for offline listening, and says when it already is.
Column {
    id: save
    objectName: "offlineSaveButton"

    property PlayerNotifier player: AppScope.player
    signal message(string text)

    readonly property alias saveState: saveState
    readonly property bool saved: saveState.look === OfflineSaveButtonState.Saved
    readonly property bool spinning: saveState.look === OfflineSaveButtonState.Saving
                                     || saveState.look === OfflineSaveButtonState.Checking
    readonly property color green: AppPalette.kGreen

    spacing: 8

    OfflineSaveButtonState {
        id: saveState
        player: save.player
        onMessage: text => save.message(text)
    }

    Rectangle {
        id: button
        objectName: "offlineSaveControl"
        width: save.width
        height: 52
        radius: 16
        color: save.saved ? Qt.rgba(save.green.r, save.green.g, save.green.b, 0.10)
                          : area.containsMouse && saveState.enabled ? AppPalette.kBg4 : AppPalette.kBg3
        border.width: 1
        border.color: save.saved ? Qt.rgba(save.green.r, save.green.g, save.green.b, 0.5) : AppPalette.kBorder
        opacity: saveState.enabled || save.saved ? 1 : 0.85

        Accessible.role: Accessible.Button
        Accessible.name: saveState.text
        Accessible.onPressAction: if (saveState.enabled) saveState.saveNow()

        Row {
            anchors.centerIn: parent
            spacing: 10
            Item {
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                PlayerSpinner {
                    anchors.centerIn: parent
                    visible: save.spinning
                    size: 18
                    strokeWidth: 2
                    color: AppPalette.kGold
                }
                PlayerIcon {
                    anchors.centerIn: parent
                    visible: !save.spinning
                    name: save.saved ? "checkCircle" : "downloadOffline"
                    size: 22
                    color: save.saved ? save.green : AppPalette.kGold
                }
            }
            Text {
                objectName: "offlineSaveText"
                anchors.verticalCenter: parent.verticalCenter
                text: saveState.text
                color: save.saved ? save.green : AppPalette.kText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
        }

        MouseArea {
            id: area
            anchors.fill: parent
            enabled: saveState.enabled
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: saveState.saveNow()
        }
    }

    // The save's progress; a part sweeps across while the total is unknown.
    Rectangle {
        id: track
        objectName: "offlineSaveProgress"
        visible: saveState.saving
        width: save.width
        height: 4
        radius: 2
        clip: true
        color: Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.16)
        readonly property bool known: saveState.saveProgress !== undefined && saveState.saveProgress !== null

        Rectangle {
            visible: track.known
            height: parent.height
            radius: 2
            color: AppPalette.kGold
            width: track.known ? track.width * Math.max(0, Math.min(1, saveState.saveProgress)) : 0
            Behavior on width { NumberAnimation { duration: 180 } }
        }
        Rectangle {
            id: sweep
            visible: !track.known
            height: parent.height
            width: track.width * 0.3
            radius: 2
            color: AppPalette.kGold
            NumberAnimation on x {
                running: saveState.saving && !track.known
                loops: Animation.Infinite
                from: -sweep.width
                to: track.width
                duration: 1100
                easing.type: Easing.InOutQuad
            }
        }
    }

    Text {
        objectName: "offlineSaveNote"
        visible: saveState.note.length > 0
        width: save.width
        horizontalAlignment: Text.AlignHCenter
        text: saveState.note
        color: AppPalette.kText3
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
}
