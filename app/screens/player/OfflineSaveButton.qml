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

    spacing: Theme.spacing.sm

    OfflineSaveButtonState {
        id: saveState
        player: save.player
        onMessage: text => save.message(text)
    }

    VPillButton {
        id: button
        objectName: "offlineSaveControl"
        width: save.width
        height: 52
        radius: Theme.radius.lg
        tone: save.saved ? VPillButton.Success : VPillButton.Surface
        iconName: saveState.icon
        iconSize: 22
        gap: 10
        textStyle: TextStyle.Lead
        text: saveState.text
        enabled: saveState.enabled
        opacity: saveState.enabled || save.saved ? 1 : 0.85
        onClicked: saveState.saveNow()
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
        color: Theme.current.tokens.accentHover
        readonly property bool known: saveState.saveProgress !== undefined && saveState.saveProgress !== null

        Rectangle {
            visible: track.known
            height: parent.height
            radius: 2
            color: Theme.current.palette.gold
            width: track.known ? track.width * Math.max(0, Math.min(1, saveState.saveProgress)) : 0
            Behavior on width { NumberAnimation { duration: 180 } }
        }
        Rectangle {
            id: sweep
            visible: !track.known
            height: parent.height
            width: track.width * 0.3
            radius: 2
            color: Theme.current.palette.gold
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

    VText {
        objectName: "offlineSaveNote"
        visible: saveState.note.length > 0
        width: save.width
        horizontalAlignment: Text.AlignHCenter
        text: saveState.note
        color: Theme.current.palette.text3
        textStyle: TextStyle.Small
    }
}
