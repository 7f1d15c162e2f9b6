pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorlan

// The sheet behind "Player options": restart the recitation or close the player.
T.Popup {
    id: sheet
    objectName: "playerOptionsSheet"

    signal restartChosen()
    signal closeChosen()

    readonly property real hostWidth: parent ? parent.width : 800
    readonly property real hostHeight: parent ? parent.height : 600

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
        color: Qt.rgba(0, 0, 0, Theme.isLight ? 0.28 : 0.5)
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
            color: AppPalette.kBg3
            border.width: 1
            border.color: AppPalette.kBorder
        }
    }

    contentItem: Column {
        topPadding: 12
        bottomPadding: 22
        spacing: 4

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 42
            height: 5
            radius: 2.5
            color: AppPalette.kText3
            opacity: 0.6
        }
        Item { width: 1; height: 10 }

        SheetRow {
            objectName: "restartFromBeginning"
            icon: "replay"
            text: "Restart from beginning"
            onActivated: sheet.restartChosen()
        }
        SheetRow {
            objectName: "closePlayerRow"
            icon: "close"
            text: "Close player"
            onActivated: sheet.closeChosen()
        }
    }

    component SheetRow: Rectangle {
        id: row
        property string icon: ""
        property string text: ""
        signal activated()

        x: 12
        width: sheet.width - 24
        height: 56
        radius: 14
        color: area.containsMouse ? AppPalette.kBg4 : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: row.text
        Accessible.onPressAction: row.activated()

        PlayerIcon {
            id: glyph
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: row.icon
            size: 22
            color: AppPalette.kGold
        }
        Text {
            anchors.left: glyph.right
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            color: AppPalette.kText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.activated()
        }
    }
}
