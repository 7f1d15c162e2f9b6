pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The compact player above the dock: what plays, its progress, and the main controls. A tap
// anywhere else on it, or Enter on its first tab stop, opens the player screen.
Item {
    id: bar
    objectName: "nowPlayingBar"

    property PlayerNotifier player: AppScope.player
    readonly property alias barState: nb
    readonly property bool shown: nb.shown
    readonly property themeNowPlayingBar colors: Theme.current.bar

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
        color: bar.colors.shadow
    }

    Item {
        id: card
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing.md
        anchors.rightMargin: Theme.spacing.md
        readonly property real radius: Theme.radius.xlPlus

        DiagonalGradientBox {
            anchors.fill: parent
            radius: card.radius
            borderColor: bar.colors.frame
            colors: [bar.colors.gradientStart, bar.colors.gradientMiddle, bar.colors.gradientEnd]
        }

        // The whole card opens the player; the controls above it take their own presses.
        VButton {
            id: openButton
            objectName: "nowPlayingOpen"
            anchors.fill: parent
            radius: card.radius
            label: nb.openLabel
            Accessible.description: nb.title
            onClicked: nb.openPlayer()
            background: Rectangle {
                radius: card.radius
                color: bar.colors.ripple
                opacity: openButton.pressed ? 1 : openButton.hovered ? 0.45 : 0
                Behavior on opacity { NumberAnimation { duration: 140 } }
            }
        }

        // The progress rail along the top.
        Item {
            objectName: "nowPlayingProgress"
            anchors.top: parent.top
            anchors.topMargin: 7
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.spacing.xlPlus
            anchors.rightMargin: Theme.spacing.xlPlus
            height: 4
            Rectangle {
                anchors.fill: parent
                radius: 2
                color: bar.colors.rail
            }
            Rectangle {
                height: parent.height
                width: parent.width * Math.max(0, Math.min(1, nb.progress))
                radius: 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: bar.colors.progressStart }
                    GradientStop { position: 1.0; color: bar.colors.progressEnd }
                }
            }
        }

        // Badge, titles, controls and close, laid out by anchors so that no width waits on a
        // positioner.
        Item {
            id: row
            anchors.fill: parent
            anchors.leftMargin: Theme.spacing.lg
            anchors.rightMargin: Theme.spacing.mdPlus
            anchors.topMargin: Theme.spacing.xsPlus

            Rectangle {
                id: badge
                objectName: "surahIdBadge"
                visible: nb.showBadge
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? 42 : 0
                height: 42
                radius: Theme.radius.md
                color: bar.colors.badgeFill
                border.width: 1
                border.color: bar.colors.frame
                VText {
                    anchors.centerIn: parent
                    text: nb.badgeNumber
                    color: bar.colors.badgeText
                    textStyle: TextStyle.Lead
                }
            }

            Item {
                id: titles
                anchors.left: badge.right
                anchors.leftMargin: badge.visible ? 12 : 0
                anchors.right: controls.left
                anchors.rightMargin: Theme.spacing.md
                anchors.verticalCenter: parent.verticalCenter
                height: titleText.height + 3 + subtitleText.height

                VText {
                    id: titleText
                    objectName: "nowPlayingTitle"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    width: Math.max(0, Math.min(implicitWidth, titles.width - 16))
                    text: nb.title
                    textFormat: Text.PlainText
                    color: bar.colors.text
                    textStyle: TextStyle.Lead
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item {
                    objectName: "liveDot"
                    anchors.left: titleText.right
                    anchors.leftMargin: Theme.spacing.sm
                    anchors.verticalCenter: titleText.verticalCenter
                    width: 8
                    height: 8
                    readonly property bool live: nb.live
                    Rectangle {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        radius: 8
                        color: bar.colors.liveHalo
                        opacity: parent.live ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 220 } }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius.xs
                        color: parent.live ? bar.colors.liveDot : bar.colors.idleDot
                        border.width: 1
                        border.color: parent.live ? bar.colors.liveDotBorder : "transparent"
                        Behavior on color { ColorAnimation { duration: 220 } }
                    }
                }
                VText {
                    id: subtitleText
                    objectName: "nowPlayingSubtitle"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: titleText.bottom
                    anchors.topMargin: 3
                    text: nb.subtitle
                    textFormat: Text.PlainText
                    color: bar.colors.subtleText
                    textStyle: TextStyle.Small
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
                anchors.rightMargin: Theme.spacing.md
                anchors.verticalCenter: parent.verticalCenter
                width: controlRow.implicitWidth + 10
                height: 52
                radius: Theme.radius.lg
                color: bar.colors.chip
                border.width: 1
                border.color: bar.colors.frame

                Row {
                    id: controlRow
                    anchors.centerIn: parent
                    spacing: Theme.spacing.xs
                    MiniActionButton {
                        objectName: "barPrevious"
                        visible: nb.showPrevious
                        iconName: "skipPrevious"
                        label: nb.previousLabel
                        onClicked: nb.previous()
                    }
                    VIconButton {
                        objectName: "barPlayPause"
                        width: 42
                        height: 42
                        radius: 13
                        iconName: nb.playPauseIcon
                        iconSize: 22
                        label: nb.playPauseLabel
                        fill: bar.colors.playFill
                        hoverFill: bar.colors.playFill
                        pressFill: bar.colors.playPressed
                        borderColor: "transparent"
                        iconColor: bar.colors.onPlay
                        onClicked: nb.togglePlayPause()
                    }
                    MiniActionButton {
                        objectName: "barNext"
                        visible: nb.showNext
                        iconName: "skipNext"
                        label: nb.nextLabel
                        onClicked: nb.next()
                    }
                }
            }

            VIconButton {
                id: closeButton
                objectName: "barClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 11
                iconName: "close"
                iconSize: 18
                label: nb.closeLabel
                fill: "transparent"
                hoverFill: bar.colors.closeHover
                pressFill: bar.colors.closeHover
                borderColor: bar.colors.frame
                iconColor: bar.colors.subtleText
                onClicked: nb.closePlayer()
            }
        }
    }

    component MiniActionButton: VIconButton {
        width: 40
        height: 42
        radius: Theme.radius.md
        iconSize: 20
        fill: "transparent"
        hoverFill: bar.colors.hover
        pressFill: bar.colors.pressed
        borderColor: "transparent"
        iconColor: bar.colors.text
    }
}
