pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The full-window player at "/player": everything it shows comes from the player's state.
Item {
    id: screen
    objectName: "playerScreen"

    property var page
    property PlayerNotifier player: AppScope.player
    readonly property alias screenState: ps

    readonly property real columnWidth: Math.min(780, width - 48)
    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    PlayerScreenState {
        id: ps
        player: screen.player
        onMessage: text => toast.show(text)
        // A failure stands at the end of the page; it is scrolled into view where it appears, and
        // kept there while the page above it settles, until the user moves the page.
        onErrorChanged: {
            screen.holdErrorInView = showError
            if (showError)
                revealLater.restart()
        }
    }

    property bool holdErrorInView: false

    // After the bindings that show the box have run.
    Timer {
        id: revealLater
        interval: 0
        onTriggered: {
            if (!ps.showError || !screen.holdErrorInView)
                return
            content.forceLayout()
            reveal.show(errorBox)
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.adaptiveColor }
            GradientStop { position: 1.0; color: screen.colors.bg }
        }
    }

    // ---- Nothing loaded ----
    Column {
        objectName: "playerEmptyState"
        anchors.centerIn: parent
        visible: !ps.hasItem
        spacing: Theme.spacing.mdPlus

        VIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "equalizer"
            size: 52
            color: screen.colors.text3
        }
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: ps.texts.noAudio
            color: screen.colors.text
            textStyle: TextStyle.Title
        }
        // Why nothing is loaded, when the last attempt failed.
        VText {
            objectName: "playerEmptyError"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: ps.showError
            width: Math.min(implicitWidth, screen.columnWidth)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: ps.errorText
            color: screen.tokens.errorText
            textStyle: TextStyle.Body
        }
        VPillButton {
            objectName: "goBackButton"
            anchors.horizontalCenter: parent.horizontalCenter
            tone: VPillButton.Quiet
            height: 40
            radius: Theme.radius.md
            leftPadding: Theme.spacing.lgPlus
            rightPadding: Theme.spacing.lgPlus
            textStyle: TextStyle.Lead
            text: ps.texts.goBack
            onClicked: ps.leave()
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
                iconName: "chevronDown"
                label: ps.texts.collapse
                onClicked: ps.leave()
            }
            VText {
                anchors.centerIn: parent
                text: ps.texts.nowPlaying
                color: screen.colors.text2
                textStyle: TextStyle.Lead
                font.letterSpacing: 0.4
            }
            PlayerTopAction {
                objectName: "playerOptions"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "more"
                label: ps.texts.options
                onClicked: sheet.open()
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
            onMovementStarted: screen.holdErrorInView = false
            onContentHeightChanged: if (screen.holdErrorInView) revealLater.restart()

            FocusReveal {
                id: reveal
                flickable: scroller
            }

            VScrollBar {
                flickable: scroller
                minimumSize: 0.06
            }

            Column {
                id: content
                x: (scroller.width - width) / 2
                y: 4
                width: screen.columnWidth
                spacing: Theme.spacing.lg

                PlayerHeroPanel {
                    width: parent.width
                    height: implicitHeight
                    screen: ps
                }

                Column {
                    width: parent.width
                    visible: ps.showSpotlight
                    spacing: Theme.spacing.md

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
                        iconName: ps.modeChipIcon
                        fullSurahMode: ps.isFullSurahMode
                        onClicked: ps.tapModeChip()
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
                    spacing: Theme.spacing.sm

                    Item {
                        width: parent.width
                        height: 22
                        VText {
                            heading: true
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: ps.texts.timeline
                            color: screen.colors.text
                            textStyle: TextStyle.Lead
                        }
                        VText {
                            objectName: "timelineStatus"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: ps.statusText
                            color: ps.busy ? screen.colors.gold : screen.colors.text3
                            textStyle: TextStyle.Small
                            font.weight: Font.DemiBold
                        }
                    }
                    VSlider {
                        id: slider
                        objectName: "positionSlider"
                        width: parent.width
                        label: ps.texts.timeline
                        enabled: ps.sliderEnabled
                        buffered: ps.bufferedProgress
                        onPressedChanged: pressed ? ps.beginDrag(value) : ps.endDrag(value)
                        onMoved: ps.dragTo(value)
                    }
                    Binding {
                        target: slider
                        property: "value"
                        value: ps.sliderProgress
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
                                iconName: "replay"
                                label: ps.texts.repeatVerse
                                toggles: true
                                active: ps.repeatVerseActive
                                onClicked: ps.toggleRepeatVerse()
                            }
                        }
                        Item {
                            width: parent.place
                            height: parent.height
                            PlayerIconToggle {
                                objectName: "previousTrack"
                                anchors.centerIn: parent
                                iconName: "skipPrevious"
                                label: ps.texts.previousTrack
                                enabled: ps.canSkipBackward
                                onClicked: ps.previous()
                            }
                        }
                        Item {
                            width: parent.place
                            height: parent.height
                            VIconButton {
                                id: playButton
                                objectName: "playPauseButton"
                                anchors.centerIn: parent
                                width: 72
                                height: 72
                                radius: 36
                                iconName: ps.playPauseIcon
                                iconSize: 32
                                label: ps.playPauseLabel
                                fill: screen.colors.gold
                                hoverFill: screen.colors.gold
                                pressFill: screen.colors.gold
                                borderColor: "transparent"
                                iconColor: screen.tokens.onAccent
                                scale: pressed ? 0.96 : 1
                                Behavior on scale { NumberAnimation { duration: 120 } }
                                onClicked: ps.togglePlayPause()
                                // The focus ring takes the place of this one.
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: -5
                                    radius: width / 2
                                    visible: !playButton.visualFocus
                                    color: "transparent"
                                    border.width: 1
                                    border.color: screen.tokens.accentRing
                                }
                            }
                        }
                        Item {
                            width: parent.place
                            height: parent.height
                            PlayerIconToggle {
                                objectName: "nextTrack"
                                anchors.centerIn: parent
                                iconName: "skipNext"
                                label: ps.texts.nextTrack
                                enabled: ps.canSkipForward
                                onClicked: ps.next()
                            }
                        }
                        Item {
                            width: parent.place
                            height: parent.height
                            PlayerIconToggle {
                                objectName: "loopToggle"
                                anchors.centerIn: parent
                                visible: ps.showVerseToggles
                                iconName: ps.loopIcon
                                label: ps.texts.changeRepeatMode
                                toggles: true
                                active: ps.loopActive
                                onClicked: ps.cycleLoopMode()
                            }
                        }
                    }
                }

                // Queue.
                PlayerCardShell {
                    objectName: "queueCard"
                    width: parent.width
                    spacing: Theme.spacing.xsPlus
                    Accessible.role: Accessible.List
                    Accessible.name: ps.texts.queue

                    VText {
                        heading: true
                        text: ps.texts.queue
                        color: screen.colors.text
                        textStyle: TextStyle.Lead
                        bottomPadding: Theme.spacing.xs
                    }
                    Repeater {
                        model: ps.queue
                        delegate: PlayerQueueRow {
                            required property int index
                            required number
                            required title
                            required subtitle
                            required detail
                            required label
                            required current
                            required tappable
                            objectName: "queueRow" + index
                            width: parent ? parent.width : 0
                            onClicked: ps.tapQueueRow(index)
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
                            spacing: Theme.spacing.sm
                            VIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "speed"
                                size: 20
                                color: screen.colors.gold
                            }
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: ps.texts.playbackSpeed
                                color: screen.colors.text
                                textStyle: TextStyle.Lead
                            }
                        }
                        VText {
                            objectName: "speedCardNote"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: ps.speedCardNote
                            color: screen.colors.text3
                            textStyle: TextStyle.Small
                            font.weight: Font.DemiBold
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: Theme.spacing.smPlus
                        Repeater {
                            model: ps.speedChips
                            delegate: PlayerSpeedChip {
                                required property int index
                                required property string label
                                required selected
                                objectName: "speedChip" + index
                                text: label
                                onClicked: ps.tapSpeedChip(index)
                            }
                        }
                    }
                }

                // Jump to ayah.
                PlayerCardShell {
                    objectName: "jumpCard"
                    width: parent.width
                    visible: ps.showJumpCard

                    VText {
                        text: ps.texts.jumpToAyah
                        color: screen.colors.text
                        textStyle: TextStyle.Lead
                    }
                    // Every chip is a tab stop in verse order, so all of them are made up front.
                    Flickable {
                        id: jumpStrip
                        objectName: "jumpChips"
                        width: parent.width
                        height: 46
                        contentWidth: jumpRow.width
                        contentHeight: height
                        clip: true
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        // Right to left, the strip starts at its right end.
                        onContentWidthChanged: if (jumpRow.LayoutMirroring.enabled) contentX = Math.max(0, contentWidth - width)

                        FocusReveal {
                            flickable: jumpStrip
                            margin: 8
                        }

                        Row {
                            id: jumpRow
                            y: 3
                            spacing: Theme.spacing.sm
                            leftPadding: 3
                            rightPadding: 3
                            Repeater {
                                model: ps.jumpChips
                                delegate: VChip {
                                    required property int number
                                    required selected
                                    objectName: "jumpChip" + number
                                    text: number
                                    restTextColor: screen.colors.text2
                                    onClicked: ps.tapJumpChip(number)
                                }
                            }
                        }
                    }
                }

                // The last failure of playback.
                Rectangle {
                    id: errorBox
                    objectName: "playerErrorBox"
                    visible: ps.showError
                    width: parent.width
                    height: errorLabel.implicitHeight + 28
                    radius: Theme.radius.lg
                    color: screen.tokens.errorFill
                    border.width: 1
                    border.color: screen.tokens.errorBorder
                    VText {
                        id: errorLabel
                        objectName: "playerErrorText"
                        x: 16
                        y: 14
                        width: parent.width - 32
                        text: ps.errorText
                        textFormat: Text.PlainText
                        color: screen.tokens.errorText
                        textStyle: TextStyle.Body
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
        restartText: ps.texts.restartFromBeginning
        closeText: ps.texts.closePlayer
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
