import QtQuick
import Vorlan

// The animated intro shown over the app while it starts. It holds the keyboard's focus, so
// that Tab cannot wander into the app underneath.
FocusScope {
    id: intro
    objectName: "startupIntro"

    property string title: ""
    property string tagline: ""
    property real pulse      // 0..1 over 1800 ms, back and forth
    property real orbit      // 0..1 over 6200 ms, forward only
    readonly property real p: easeInOut(pulse)
    readonly property themeIntro colors: Theme.current.intro
    // Qt.AllButtons. Nothing drawn in the first frame names Qt's namespace: its first use makes
    // the engine copy every one of Qt's enumerations, about 3 ms that the first frame waits for.
    readonly property int allButtons: 0x07ffffff

    function easeInOut(t) {
        return t < 0.5 ? 4 * t * t * t : 1 - Math.pow(-2 * t + 2, 3) / 2
    }

    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onPressed: event => event.accepted = true

    SequentialAnimation on pulse {
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1800 }
        NumberAnimation { from: 1; to: 0; duration: 1800 }
    }
    NumberAnimation on orbit {
        from: 0
        to: 1
        duration: 6200
        loops: Animation.Infinite
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: intro.colors.gradientTop }
            GradientStop { position: 1.0; color: Theme.current.palette.bg }
        }
    }

    // Swallow input meant for the app underneath.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: intro.allButtons
        hoverEnabled: true
    }

    Column {
        anchors.centerIn: parent

        Item {
            id: emblem
            width: 168
            height: 168
            anchors.horizontalCenter: parent.horizontalCenter
            scale: 0.95 + 0.08 * intro.p

            // Glow: a soft gold halo whose reach breathes with the pulse. The round parts are
            // pictures, not rounded Rectangles, whose shader the first frame would wait for.
            RoundShape {
                anchors.centerIn: parent
                width: 168 + 2 * (22 + 34 * intro.p) * 0.5
                height: width
                color: "transparent"
                borderWidth: (22 + 34 * intro.p) * 0.5
                borderColor: intro.colors.halo
            }
            RadialGlow {
                anchors.fill: parent
                color: intro.colors.glow
            }
            RoundShape {
                anchors.centerIn: parent
                width: 148
                height: 148
                color: "transparent"
                borderWidth: 1.1
                borderColor: intro.colors.ring
                rotation: intro.orbit * 360
                // A bead on the ring makes its turning visible.
                RoundShape {
                    width: 6; height: 6
                    x: parent.width / 2 - 3
                    y: -3
                    color: intro.colors.bead
                }
            }
            RoundShape {
                anchors.centerIn: parent
                width: 116
                height: 116
                color: intro.colors.disc
                borderWidth: 1.2
                borderColor: intro.colors.discBorder
                // The mark (74 px) with its shadow, drawn at build time from VorlanLogoMark, so
                // that the first frame draws no shapes.
                BuiltPicture {
                    anchors.centerIn: parent
                    width: 128
                    height: 128
                    source: ":/vorlan/assets/branding/vorlan-logo-intro"
                }
            }
        }

        Item { width: 1; height: 22 }

        Column {
            id: titleBlock
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.spacing.xsPlus
            // In whole device pixels: the texts are pictures, which a fraction of a pixel blurs.
            transform: Translate {
                y: Math.round(3 * (1 - intro.p) * intro.Screen.devicePixelRatio) / intro.Screen.devicePixelRatio
            }
            // The texts fade by their colours' alpha: under an opacity below one, a software GL
            // draws pictures with a shader of their own, which the first frame would compile.
            property real fade: 0.82 + 0.18 * intro.p
            Behavior on fade { NumberAnimation { duration: 220 } }
            function faded(c) {
                return c.alpha(c.a * fade)
            }

            // Pictures, not VTexts: see TextPicture.
            VTextPicture {
                objectName: "introTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: intro.title
                color: titleBlock.faded(Theme.current.palette.text)
                textStyle: TextStyle.DisplayLarge
                face: TextStyle.Latin
                font.letterSpacing: 1.1
            }
            VTextPicture {
                objectName: "introTagline"
                anchors.horizontalCenter: parent.horizontalCenter
                text: intro.tagline
                color: titleBlock.faded(intro.colors.tagline)
                textStyle: TextStyle.Body
                face: TextStyle.Latin
                font.weight: Font.Medium
            }
        }

        Item { width: 1; height: 24 }

        RoundShape {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 164
            height: 4
            color: intro.colors.track
            RoundShape {
                width: parent.width * (0.25 + 0.65 * intro.p)
                height: parent.height
                color: Theme.current.palette.gold
            }
        }
    }
}
