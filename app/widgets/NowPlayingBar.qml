pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The compact player above the dock: what plays, its progress, and the main controls. A tap
// anywhere else on it opens the player screen.
Item {
    id: bar
    objectName: "nowPlayingBar"

    property PlayerNotifier player: AppScope.player
    readonly property alias barState: nb
    readonly property bool shown: nb.shown

    readonly property bool light: Theme.isLight
    readonly property color textColor: light ? "#221D16" : "#F4F1EA"
    readonly property color subtleColor: light ? Qt.rgba(0x22 / 255, 0x1D / 255, 0x16 / 255, 0.62) : Qt.rgba(0xF4 / 255, 0xF1 / 255, 0xEA / 255, 0.62)
    readonly property color frameColor: light ? Qt.rgba(0x9D / 255, 0x6C / 255, 0x12 / 255, 0.2) : Qt.rgba(1, 1, 1, 0.1)
    readonly property color chipColor: light ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(1, 1, 1, 0.06)

    NowPlayingBarState {
        id: nb
        player: bar.player
    }

    visible: nb.shown
    implicitHeight: nb.shown ? 78 : 0
    height: implicitHeight

    SoftShadow {
        anchors.fill: card
        anchors.margins: -blur
        anchors.topMargin: -blur + 4
        blur: 14
        radius: card.radius
        color: bar.light ? Qt.rgba(0.3, 0.2, 0.05, 0.14) : Qt.rgba(0, 0, 0, 0.4)
    }

    Item {
        id: card
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        readonly property real radius: 22

        DiagonalGradientBox {
            anchors.fill: parent
            radius: card.radius
            borderColor: bar.frameColor
            colors: bar.light ? ["#FFF8EA", "#F7E9CE", "#EFDBB6"] : ["#222538", "#171A29", "#0E1019"]
        }

        // The press ripple of the whole bar.
        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: bar.light ? Qt.rgba(0.6, 0.42, 0.07, 0.1) : Qt.rgba(1, 1, 1, 0.06)
            opacity: openArea.pressed ? 1 : openArea.containsMouse ? 0.45 : 0
            Behavior on opacity { NumberAnimation { duration: 140 } }
        }

        MouseArea {
            id: openArea
            objectName: "nowPlayingOpen"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: nb.openPlayer()
        }

        // The progress rail along the top.
        Item {
            objectName: "nowPlayingProgress"
            anchors.top: parent.top
            anchors.topMargin: 7
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 22
            anchors.rightMargin: 22
            height: 4
            Rectangle {
                anchors.fill: parent
                radius: 2
                color: bar.light ? Qt.rgba(0, 0, 0, 0.07) : Qt.rgba(1, 1, 1, 0.1)
            }
            Rectangle {
                height: parent.height
                width: parent.width * Math.max(0, Math.min(1, nb.progress))
                radius: 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: bar.light ? AppPalette.kGold : Qt.rgba(1, 1, 1, 0.96) }
                    GradientStop { position: 1.0; color: bar.light ? Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.58) : Qt.rgba(1, 1, 1, 0.58) }
                }
            }
        }

        // Badge, titles, controls and close, laid out by anchors so that no width waits on a
        // positioner.
        Item {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 14
            anchors.topMargin: 6

            Rectangle {
                id: badge
                objectName: "surahIdBadge"
                visible: nb.showBadge
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? 42 : 0
                height: 42
                radius: 12
                color: bar.light ? Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.14) : Qt.rgba(1, 1, 1, 0.08)
                border.width: 1
                border.color: bar.frameColor
                Text {
                    anchors.centerIn: parent
                    text: nb.badgeNumber
                    color: bar.light ? AppPalette.kGold : "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
            }

            Item {
                id: titles
                anchors.left: badge.right
                anchors.leftMargin: badge.visible ? 12 : 0
                anchors.right: controls.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                height: titleText.height + 3 + subtitleText.height

                Text {
                    id: titleText
                    objectName: "nowPlayingTitle"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    width: Math.max(0, Math.min(implicitWidth, titles.width - 16))
                    text: nb.title
                    textFormat: Text.PlainText
                    color: bar.textColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item {
                    objectName: "liveDot"
                    anchors.left: titleText.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: titleText.verticalCenter
                    width: 8
                    height: 8
                    readonly property bool live: nb.live
                    Rectangle {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        radius: 8
                        color: bar.light ? Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.35) : Qt.rgba(1, 1, 1, 0.28)
                        opacity: parent.live ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 220 } }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 4
                        color: parent.live ? Qt.rgba(1, 1, 1, 0.9) : Qt.rgba(AppPalette.kText3.r, AppPalette.kText3.g, AppPalette.kText3.b, 0.45)
                        border.width: parent.live && bar.light ? 1 : 0
                        border.color: AppPalette.kGold
                        Behavior on color { ColorAnimation { duration: 220 } }
                    }
                }
                Text {
                    id: subtitleText
                    objectName: "nowPlayingSubtitle"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: titleText.bottom
                    anchors.topMargin: 3
                    text: nb.subtitle
                    textFormat: Text.PlainText
                    color: bar.subtleColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            // Previous, play or pause, next.
            Rectangle {
                id: controls
                objectName: "nowPlayingControls"
                anchors.right: closeButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: controlRow.implicitWidth + 10
                height: 52
                radius: 16
                color: bar.chipColor
                border.width: 1
                border.color: bar.frameColor

                Row {
                    id: controlRow
                    anchors.centerIn: parent
                    spacing: 4
                    MiniActionButton {
                        objectName: "barPrevious"
                        visible: nb.showPrevious
                        icon: "skipPrevious"
                        label: "Previous track"
                        onActivated: nb.previous()
                    }
                    Rectangle {
                        id: primary
                        objectName: "barPlayPause"
                        width: 42
                        height: 42
                        radius: 13
                        color: primaryArea.pressed ? Qt.darker(AppPalette.kGold, 1.12) : AppPalette.kGold
                        Accessible.role: Accessible.Button
                        Accessible.name: nb.playPauseLabel
                        Accessible.onPressAction: nb.togglePlayPause()
                        PlayerSpinner {
                            anchors.centerIn: parent
                            visible: nb.busy
                            size: 18
                            strokeWidth: 2
                            color: "white"
                        }
                        PlayerIcon {
                            anchors.centerIn: parent
                            anchors.horizontalCenterOffset: nb.isPlaying ? 0 : 1
                            visible: !nb.busy
                            name: nb.isPlaying ? "pause" : "play"
                            size: 22
                            color: "white"
                        }
                        MouseArea {
                            id: primaryArea
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: nb.togglePlayPause()
                        }
                    }
                    MiniActionButton {
                        objectName: "barNext"
                        visible: nb.showNext
                        icon: "skipNext"
                        label: "Next track"
                        onActivated: nb.next()
                    }
                }
            }

            Rectangle {
                id: closeButton
                objectName: "barClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 11
                color: closeArea.containsMouse ? (bar.light ? Qt.rgba(0, 0, 0, 0.07) : Qt.rgba(1, 1, 1, 0.1)) : "transparent"
                border.width: 1
                border.color: bar.frameColor
                Accessible.role: Accessible.Button
                Accessible.name: "Close mini player"
                Accessible.onPressAction: nb.closePlayer()
                PlayerIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 18
                    color: bar.subtleColor
                }
                MouseArea {
                    id: closeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: nb.closePlayer()
                }
            }
        }
    }

    component MiniActionButton: Rectangle {
        id: mini
        property string icon: ""
        property string label: ""
        signal activated()

        width: 40
        height: 42
        radius: 12
        color: miniArea.pressed ? (bar.light ? Qt.rgba(0, 0, 0, 0.1) : Qt.rgba(1, 1, 1, 0.14))
                                : miniArea.containsMouse ? (bar.light ? Qt.rgba(0, 0, 0, 0.05) : Qt.rgba(1, 1, 1, 0.08)) : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: mini.label
        Accessible.onPressAction: mini.activated()
        PlayerIcon {
            anchors.centerIn: parent
            name: mini.icon
            size: 20
            color: bar.textColor
        }
        MouseArea {
            id: miniArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: mini.activated()
        }
    }
}
