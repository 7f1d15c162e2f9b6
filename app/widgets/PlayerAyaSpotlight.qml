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
    readonly property color mainColor: Theme.current.spotlight.text
    readonly property color dimColor: Theme.current.spotlight.dimText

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
        color: Theme.current.spotlight.shadow
    }

    // The card around the words.
    Rectangle {
        id: shell
        objectName: "spotlightShell"
        width: parent.width
        height: body.height + 32
        radius: Theme.radius.xxl
        border.width: 1
        border.color: Theme.current.spotlight.border
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.current.spotlight.gradientTop }
            GradientStop { position: 1.0; color: Theme.current.spotlight.gradientBottom }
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
                color: Theme.current.palette.gold
            }

            VText {
                objectName: "spotlightWholeText"
                anchors.fill: parent
                visible: spot.kind === PlayerAyaSpotlightState.Verse && spot.wholeText
                text: spot.text
                textFormat: Text.PlainText
                color: card.mainColor
                textStyle: TextStyle.ScreenTitle
                face: TextStyle.Arabic
                arabicFamily: spot.fontFamily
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
        // Read as the verse's words in their order, not word by word.
        Accessible.role: Accessible.StaticText
        Accessible.name: row.words.join(" ")
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        layoutDirection: Qt.RightToLeft
        spacing: Theme.spacing.sm
        transformOrigin: Item.Right

        Repeater {
            model: row.words
            delegate: Text {
                required property string modelData
                required property int index
                readonly property bool isCurrent: index === row.current
                // The ink stands inside the word's box, so the row's spacing parts inks, not advances.
                readonly property var ink: spot.inkOverhang(modelData, font.pixelSize, isCurrent)
                leftPadding: ink.left
                rightPadding: ink.right
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                text: modelData
                textFormat: Text.PlainText
                color: isCurrent ? card.mainColor : card.dimColor
                font.family: spot.fontFamily
                // Plain text, not the kit's: a verse makes a word of these each, and none is read alone.
                font.pixelSize: Theme.textSize(isCurrent ? TextStyle.Display : TextStyle.Headline)
                font.weight: isCurrent ? Font.Bold : Font.Normal
            }
        }
    }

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
        function onWordWindowChanged() {
            swap.stop()
            if (spot.previousWindowWords.length > 0) {
                outgoing.words = spot.previousWindowWords
                outgoing.current = spot.previousWordOffset
                swap.start()
            } else {
                outgoing.opacity = 0
                incoming.opacity = 1
                incoming.scale = 1
            }
        }
    }
}
