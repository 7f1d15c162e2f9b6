pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorlan

// The sheet behind "Player options": restart the recitation or close the player.
T.Popup {
    id: sheet
    objectName: "playerOptionsSheet"

    property string restartText: ""
    property string closeText: ""
    signal restartChosen()
    signal closeChosen()

    readonly property real hostWidth: parent ? parent.width : 800
    readonly property real hostHeight: parent ? parent.height : 600

    // Keyboard users land on the first choice.
    onOpened: sheet.contentItem.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)

    modal: true
    dim: true
    // Escape closes it only while it holds the focus.
    focus: true
    width: Math.min(560, hostWidth)
    x: (hostWidth - width) / 2
    y: hostHeight - height
    padding: 0
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    T.Overlay.modal: Rectangle {
        color: Theme.current.tokens.scrim
    }

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.hostHeight; to: sheet.hostHeight - sheet.height; duration: 260; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; from: sheet.y; to: sheet.hostHeight; duration: 200; easing.type: Easing.InCubic }
    }

    background: Item {
        // Rounded at the top only: the lower corners run past the bottom edge.
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + Theme.current.bottomSheet.topRadius
            radius: Theme.current.bottomSheet.topRadius
            color: Theme.current.palette.bg3
            border.width: 1
            border.color: Theme.current.palette.border
        }
    }

    contentItem: Column {
        topPadding: Theme.spacing.md
        bottomPadding: Theme.spacing.xlPlus
        spacing: Theme.spacing.xs

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 42
            height: 5
            radius: 2.5
            color: Theme.current.palette.text3
            opacity: 0.6
        }
        Item { width: 1; height: 10 }

        SheetRow {
            objectName: "restartFromBeginning"
            iconName: "replay"
            text: sheet.restartText
            onClicked: sheet.restartChosen()
        }
        SheetRow {
            objectName: "closePlayerRow"
            iconName: "close"
            text: sheet.closeText
            onClicked: sheet.closeChosen()
        }
    }

    component SheetRow: VPillButton {
        tone: VPillButton.Quiet
        alignStart: true
        x: 12
        width: sheet.width - 24
        height: 56
        radius: Theme.radius.mdPlus
        iconSize: 22
        gap: 16
        textStyle: TextStyle.Lead
        fontWeight: Font.DemiBold
        hoverFill: Theme.current.palette.bg4
        textColor: Theme.current.palette.text
    }
}
