pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorlan

// The full-window player at "/player": everything it shows comes from the player's state.
Item {
    id: screen
    objectName: "playerScreen"

    property var page
    property PlayerNotifier player: AppScope.player
    readonly property alias screenState: ps

    readonly property real columnWidth: Math.min(780, width - 48)
    readonly property color errorColor: Theme.isLight ? "#B3261E" : "#FF8A80"

    PlayerScreenState {
        id: ps
        player: screen.player
        onMessage: text => toast.show(text)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.adaptiveColor }
            GradientStop { position: 1.0; color: AppPalette.kBg }
        }
    }

    // ---- Nothing loaded ----
    Column {
        objectName: "playerEmptyState"
        anchors.centerIn: parent
        visible: !ps.hasItem
        spacing: 14

        PlayerIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "equalizer"
            size: 52
            color: AppPalette.kText3
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "No audio loaded"
            color: AppPalette.kText
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
        }
        Rectangle {
            objectName: "goBackButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: goBackLabel.implicitWidth + 36
            height: 40
            radius: 12
            color: goBackArea.containsMouse ? Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.12) : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: goBackLabel.text
            Accessible.onPressAction: ps.leave()
            Text {
                id: goBackLabel
                anchors.centerIn: parent
                text: "Go Back"
                color: AppPalette.kGold
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            MouseArea {
                id: goBackArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: ps.leave()
            }
        }
    }

    // ---- Loaded ----
    Item {
        objectName: "playerLoaded"
        anchors.fill: parent
        visible: ps.hasItem

        Item {
            id: header
            objectName: "playerHeader"
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: screen.columnWidth
            height: 76

            PlayerTopAction {
                objectName: "collapsePlayer"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                icon: "chevronDown"
                label: "Collapse player"
                onActivated: ps.leave()
            }
            Text {
                anchors.centerIn: parent
                text: "Now Playing"
                color: AppPalette.kText2
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
                font.letterSpacing: 0.4
            }
            PlayerTopAction {
                objectName: "playerOptions"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "more"
                label: "Player options"
                onActivated: sheet.open()
            }
        }

        Flickable {
            id: scroller
            objectName: "playerScroller"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: content.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            T.ScrollBar.vertical: T.ScrollBar {
                id: bar
                width: 10
                padding: 2
                policy: T.ScrollBar.AsNeeded
                minimumSize: 0.06
                contentItem: Rectangle {
                    implicitWidth: 6
                    radius: 3
                    color: AppPalette.kText3
                    opacity: bar.active || bar.hovered ? 0.7 : 0.3
                    Behavior on opacity { NumberAnimation { duration: 160 } }
                }
            }

            Column {
                id: content
                x: (scroller.width - width) / 2
                y: 4
                width: screen.columnWidth
                spacing: 16

                PlayerHeroPanel {
                    width: parent.width
                    height: implicitHeight
                    screen: ps
                }

                Column {
                    width: parent.width
                    visible: ps.showSpotlight
                    spacing: 12

                    PlayerAyaSpotlight {
                        objectName: "playerSpotlight"
                        width: parent.width
                        height: implicitHeight
                        player: screen.player
                        previewProgress: ps.previewProgress
                    }
                    PlayerModeSwitchChip {
                        objectName: "modeSwitchChip"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: implicitWidth
                        text: ps.modeChipText
                        icon: ps.modeChipIcon
                        fullSurahMode: ps.isFullSurahMode
                        onActivated: ps.tapModeChip()
                    }
                }

                OfflineSaveButton {
                    width: parent.width
                    player: screen.player
                    onMessage: text => toast.show(text)
                }

                // Timeline.
                PlayerCardShell {
                    objectName: "timelineCard"
                    width: parent.width
                    spacing: 8

                    Item {
                        width: parent.width
                        height: 22
                        Text {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Timeline"
                            color: AppPalette.kText
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Bold
                        }
                        Text {
                            objectName: "timelineStatus"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: ps.statusText
                            color: ps.busy ? AppPalette.kGold : AppPalette.kText3
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                    PlayerSlider {
                        id: slider
                        objectName: "positionSlider"
                        width: parent.width
                        enabled: ps.sliderEnabled
                        buffered: ps.bufferedProgress
                        onPressedChanged: pressed ? ps.beginDrag(value) : ps.endDrag(value)
                        onMoved: ps.dragTo(value)
                    }
                    Binding {
                        target: slider
                        property: "value"
                        value: ps.effectiveProgress
                        when: !slider.pressed
                        restoreMode: Binding.RestoreNone
                    }
                    Item {
                        width: parent.width
                        height: 18
                        TabularText {
                            objectName: "elapsedTime"
                            anchors.left: parent.left
                            text: ps.elapsedText
                        }
                        TabularText {
                            objectName: "totalTime"
                            anchors.right: parent.right
                            text: ps.durationText
                        }
                    }
                }

                // Controls.
                PlayerCardShell {
                    objectName: "controlsCard"
                    width: parent.width

                    Row {
                        width: parent.width
                        height: 76
                        readonly property real place: width / 5

                        Item {
                            width: parent.place
                            height: parent.height
                            PlayerIconToggle {
                                objectName: "repeatVerseToggle"
                                anchors.centerIn: parent
                                visible: ps.showVerseToggles
                                icon: "replay"
                                label: "Repeat verse"
                                active: ps.repeatVerseActive
                                onActivated: ps.toggleRepeatVerse()
                            }
                        }
                        Item {
                            width: parent.place
                            height: parent.height
                            PlayerIconToggle {
                                objectName: "previousTrack"
                                anchors.centerIn: parent
                                icon: "skipPrevious"
                                label: "Previous track"
                                enabled: ps.canSkipBackward
                                onActivated: ps.previous()
                            }
                        }
                        Item {
                            width: parent.place
                            height: parent.height
                            Rectangle {
                                id: playButton
                                objectName: "playPauseButton"
                                anchors.centerIn: parent
                                width: 72
                                height: 72
                                radius: 36
                                color: AppPalette.kGold
                                scale: playArea.pressed ? 0.96 : 1
                                Behavior on scale { NumberAnimation { duration: 120 } }
                                Accessible.role: Accessible.Button
                                Accessible.name: ps.playPauseLabel
                                Accessible.onPressAction: ps.togglePlayPause()
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: -5
                                    radius: width / 2
                                    color: "transparent"
                                    border.width: 1
                                    border.color: Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.35)
                                }
                                PlayerSpinner {
                                    anchors.centerIn: parent
                                    visible: ps.playPauseIcon === "spinner"
                                    size: 28
                                    strokeWidth: 2.6
                                    color: Theme.isLight ? "white" : "#15120C"
                                }
                                PlayerIcon {
                                    anchors.centerIn: parent
                                    anchors.horizontalCenterOffset: ps.playPauseIcon === "play" ? 2 : 0
                                    visible: ps.playPauseIcon !== "spinner"
                                    name: ps.playPauseIcon
                                    size: 32
                                    color: Theme.isLight ? "white" : "#15120C"
                                }
                                MouseArea {
                                    id: playArea
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: ps.togglePlayPause()
                                }
                            }
                        }
                        Item {
                            width: parent.place
                            height: parent.height
                            PlayerIconToggle {
                                objectName: "nextTrack"
                                anchors.centerIn: parent
                                icon: "skipNext"
                                label: "Next track"
                                enabled: ps.canSkipForward
                                onActivated: ps.next()
                            }
                        }
                        Item {
                            width: parent.place
                            height: parent.height
                            PlayerIconToggle {
                                objectName: "loopToggle"
                                anchors.centerIn: parent
                                visible: ps.showVerseToggles
                                icon: ps.loopIcon
                                label: "Change repeat mode"
                                active: ps.loopActive
                                onActivated: ps.cycleLoopMode()
                            }
                        }
                    }
                }

                // Queue.
                PlayerCardShell {
                    objectName: "queueCard"
                    width: parent.width
                    spacing: 6

                    Text {
                        text: "Queue"
                        color: AppPalette.kText
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        bottomPadding: 4
                    }
                    Repeater {
                        model: ps.queue
                        delegate: PlayerQueueRow {
                            required property int index
                            required number
                            required title
                            required subtitle
                            required detail
                            required current
                            required tappable
                            objectName: "queueRow" + index
                            width: parent ? parent.width : 0
                            onActivated: ps.tapQueueRow(index)
                        }
                    }
                }

                // Speed.
                PlayerCardShell {
                    objectName: "speedCard"
                    width: parent.width

                    Item {
                        width: parent.width
                        height: 24
                        Row {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            PlayerIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "speed"
                                size: 20
                                color: AppPalette.kGold
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Playback speed"
                                color: AppPalette.kText
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.weight: Font.Bold
                            }
                        }
                        Text {
                            objectName: "speedCardNote"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: ps.speedCardNote
                            color: AppPalette.kText3
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: ps.speedChips
                            delegate: PlayerSpeedChip {
                                required property int index
                                required label
                                required selected
                                objectName: "speedChip" + index
                                onActivated: ps.tapSpeedChip(index)
                            }
                        }
                    }
                }

                // Jump to ayah.
                PlayerCardShell {
                    objectName: "jumpCard"
                    width: parent.width
                    visible: ps.showJumpCard

                    Text {
                        text: "Jump to ayah"
                        color: AppPalette.kText
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                    ListView {
                        objectName: "jumpChips"
                        width: parent.width
                        height: 42
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: ps.jumpChips
                        delegate: Rectangle {
                            id: jumpChip
                            required property int index
                            required property int number
                            required property bool selected
                            objectName: "jumpChip" + number
                            width: Math.max(46, jumpLabel.implicitWidth + 24)
                            height: 40
                            radius: 12
                            color: jumpChip.selected ? AppPalette.kGold : jumpArea.containsMouse ? AppPalette.kBg4 : AppPalette.kBg3
                            border.width: jumpChip.selected ? 0 : 1
                            border.color: AppPalette.kBorder
                            Behavior on color { ColorAnimation { duration: 180 } }
                            Accessible.role: Accessible.Button
                            Accessible.name: jumpLabel.text
                            Accessible.onPressAction: ps.tapJumpChip(jumpChip.number)
                            Text {
                                id: jumpLabel
                                anchors.centerIn: parent
                                text: jumpChip.number
                                color: jumpChip.selected ? "black" : AppPalette.kText2
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.Bold
                            }
                            MouseArea {
                                id: jumpArea
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: ps.tapJumpChip(jumpChip.number)
                            }
                        }
                    }
                }

                // The last failure of playback.
                Rectangle {
                    objectName: "playerErrorBox"
                    visible: ps.showError
                    width: parent.width
                    height: errorLabel.implicitHeight + 28
                    radius: 16
                    color: Qt.rgba(0.86, 0.2, 0.18, Theme.isLight ? 0.09 : 0.14)
                    border.width: 1
                    border.color: Qt.rgba(0.86, 0.2, 0.18, 0.4)
                    Text {
                        id: errorLabel
                        objectName: "playerErrorText"
                        x: 16
                        y: 14
                        width: parent.width - 32
                        text: ps.errorText
                        textFormat: Text.PlainText
                        color: screen.errorColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    PlayerOptionsSheet {
        id: sheet
        onRestartChosen: {
            ps.restartFromBeginning()
            sheet.close()
        }
        onCloseChosen: {
            sheet.close()
            ps.closePlayer()
        }
    }

    TransientMessage {
        id: toast
    }
}
