pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The verse being recited, with the word being recited enlarged between its neighbours.
Item {
    id: card
    objectName: "playerAyaSpotlight"

    property PlayerNotifier player: AppScope.player
    // The slider's position while it is dragged; undefined otherwise.
    property var previewProgress: undefined

    readonly property alias spotlight: spot
    readonly property color mainColor: Theme.isLight ? "#231E17" : "#F2F0E8"
    readonly property color dimColor: Theme.isLight ? Qt.rgba(0x4A / 255, 0x43 / 255, 0x37 / 255, 0.55)
                                                    : Qt.rgba(0xF2 / 255, 0xF0 / 255, 0xE8 / 255, 0.42)

    PlayerAyaSpotlightState {
        id: spot
        player: card.player
        previewProgress: card.previewProgress
    }

    visible: spot.shown
    implicitHeight: spot.shown ? shell.height + 4 : 0

    SoftShadow {
        anchors.fill: shell
        anchors.margins: -blur
        anchors.topMargin: -blur + 6
        blur: 16
        radius: shell.radius
        color: Theme.isLight ? Qt.rgba(0.36, 0.25, 0.08, 0.10) : Qt.rgba(0, 0, 0, 0.38)
    }

    // The card around the words.
    Rectangle {
        id: shell
        objectName: "spotlightShell"
        width: parent.width
        height: body.height + 32
        radius: 24
        border.width: 1
        border.color: Theme.isLight ? Qt.rgba(0x9D / 255, 0x6C / 255, 0x12 / 255, 0.16) : Qt.rgba(1, 1, 1, 0.08)
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.isLight ? "#FFFBF3" : "#1C1C2B" }
            GradientStop { position: 1.0; color: Theme.isLight ? "#F4EADA" : "#13131E" }
        }

        Item {
            id: body
            x: 18
            y: 16
            width: parent.width - 36
            height: spot.kind === PlayerAyaSpotlightState.BeforeFirstVerse ? 42 : 68
            // The verse reads right to left whatever the app's language.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            PlayerSpinner {
                objectName: "spotlightLoading"
                anchors.centerIn: parent
                visible: spot.kind === PlayerAyaSpotlightState.Loading
                size: 28
                strokeWidth: 2.4
                color: AppPalette.kGold
            }

            Text {
                objectName: "spotlightWholeText"
                anchors.fill: parent
                visible: spot.kind === PlayerAyaSpotlightState.Verse && spot.wholeText
                text: spot.text
                textFormat: Text.PlainText
                color: card.mainColor
                font.family: spot.fontFamily
                font.pixelSize: 26
                lineHeight: 1.12
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            // The row that is leaving, kept as it was when the window moved on.
            WordRow {
                id: outgoing
                opacity: 0
                words: []
                current: -1
            }

            WordRow {
                id: incoming
                objectName: "spotlightWords"
                visible: spot.kind === PlayerAyaSpotlightState.Verse && !spot.wholeText
                words: spot.windowWords
                current: spot.currentWordOffset
            }
        }
    }

    component WordRow: Row {
        id: row
        property var words: []
        property int current: -1
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        layoutDirection: Qt.RightToLeft
        spacing: 8
        transformOrigin: Item.Right

        Repeater {
            model: row.words
            delegate: Text {
                required property string modelData
                required property int index
                readonly property bool isCurrent: index === row.current
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: modelData
                textFormat: Text.PlainText
                color: isCurrent ? card.mainColor : card.dimColor
                font.family: spot.fontFamily
                font.pixelSize: isCurrent ? 28 : 24
                font.weight: isCurrent ? Font.Bold : Font.Normal
            }
        }
    }

    property var lastWords: []
    property int lastCurrent: -1

    ParallelAnimation {
        id: swap
        NumberAnimation {
            target: outgoing
            property: "opacity"
            from: 1
            to: 0
            duration: 220
            easing.type: Easing.InCubic
        }
        NumberAnimation {
            target: incoming
            property: "opacity"
            from: 0
            to: 1
            duration: 220
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: incoming
            property: "scale"
            from: 0.985
            to: 1
            duration: 220
            easing.type: Easing.OutCubic
        }
    }

    Connections {
        target: spot
        function onWordWindowChanged(animate) {
            swap.stop()
            if (animate && !spot.wholeText && card.lastWords.length > 0) {
                outgoing.words = card.lastWords
                outgoing.current = card.lastCurrent
                swap.start()
            } else {
                outgoing.opacity = 0
                incoming.opacity = 1
                incoming.scale = 1
            }
            card.lastWords = spot.windowWords
            card.lastCurrent = spot.currentWordOffset
        }
    }
}
