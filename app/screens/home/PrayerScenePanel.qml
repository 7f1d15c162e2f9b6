pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Vorlan

// The next prayer's scenic panel: the sky of its hour behind its name, time and countdown.
Item {
    id: panel

    required property PrayerHighlightCard card

    Rectangle {
        objectName: "prayerPanelShadow"
        y: 4
        width: panel.width
        height: panel.height
        radius: Theme.radius.xxl
        color: panel.card.look.panelShadow
        opacity: 0.5
    }
    Rectangle {
        id: clip
        anchors.fill: parent
        radius: Theme.radius.xxl
        clip: true
        color: panel.card.home.backdrop.gradientStart
        // The diagonal of the gradient, top-left to bottom-right.
        Shape {
            anchors.fill: parent
            // The drawing mirrors with the text side it keeps readable.
            transform: Scale { origin.x: panel.width / 2; xScale: panel.card.mirrored ? -1 : 1 }
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: panel.width; y2: panel.height
                    GradientStop { position: 0; color: panel.card.home.backdrop.gradientStart }
                    GradientStop { position: 0.5; color: panel.card.home.backdrop.gradientMiddle }
                    GradientStop { position: 1; color: panel.card.home.backdrop.gradientEnd }
                }
                startX: 0; startY: 0
                PathLine { x: panel.width; y: 0 }
                PathLine { x: panel.width; y: panel.height }
                PathLine { x: 0; y: panel.height }
                PathLine { x: 0; y: 0 }
            }
            // The glow: right of the centre by 52% of the half-width, above it by 36% of
            // the half-height, 1.05 times the shorter side wide.
            ShapePath {
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: panel.width / 2 * 1.52; centerY: panel.height / 2 * 0.64
                    focalX: centerX; focalY: centerY
                    centerRadius: 1.05 * Math.min(panel.width, panel.height)
                    focalRadius: 0
                    GradientStop { position: 0; color: panel.card.home.backdrop.glow }
                    GradientStop { position: 1; color: panel.card.look.clear }
                }
                startX: 0; startY: 0
                PathLine { x: panel.width; y: 0 }
                PathLine { x: panel.width; y: panel.height }
                PathLine { x: 0; y: panel.height }
                PathLine { x: 0; y: 0 }
            }
            // The shade, clear at the top right to dark at the bottom left.
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: panel.width; y1: 0; x2: 0; y2: panel.height
                    GradientStop { position: 0; color: panel.card.look.clear }
                    GradientStop { position: 1; color: panel.card.look.sceneShade }
                }
                startX: 0; startY: 0
                PathLine { x: panel.width; y: 0 }
                PathLine { x: panel.width; y: panel.height }
                PathLine { x: 0; y: panel.height }
                PathLine { x: 0; y: 0 }
            }
        }
        VIcon {
            objectName: "prayerSceneIcon"
            anchors.top: parent.top
            anchors.topMargin: Theme.spacing.xlPlus
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.xxl
            name: panel.card.home.backdrop.icon
            size: 34
            color: panel.card.home.backdrop.iconColor
        }
        PrayerSkyline {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 124
            transform: Scale { origin.x: panel.width / 2; xScale: panel.card.mirrored ? -1 : 1 }
        }
        // The scrim keeps the text side readable.
        Rectangle {
            anchors.fill: parent
            transform: Scale { origin.x: panel.width / 2; xScale: panel.card.mirrored ? -1 : 1 }
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: panel.card.look.scrim0 }
                GradientStop { position: 1 / 3; color: panel.card.look.scrim1 }
                GradientStop { position: 2 / 3; color: panel.card.look.scrim2 }
                GradientStop { position: 1; color: panel.card.look.scrim3 }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: panel.card.look.clear }
                GradientStop { position: 1; color: panel.card.look.topShade }
            }
        }
        // Clip does not round; the page colour rounds the corners.
        CornerCaps {
            anchors.fill: parent
            radius: Theme.radius.xxl
            color: Theme.current.palette.bg
        }
        Column {
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing.xl
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(215, parent.width - 40)
            spacing: Theme.spacing.xs
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: panel.card.home.texts.nextPrayer
                color: panel.card.look.prayerGold
                textStyle: TextStyle.Tag
                face: TextStyle.Card
                font.letterSpacing: 1.4
                font.capitalization: Font.AllUppercase
            }
            VText {
                objectName: "nextPrayerName"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: panel.card.home.nextPrayerName
                color: panel.card.look.prayerName
                elide: Text.ElideRight
                maximumLineCount: 1
                textStyle: TextStyle.ScreenTitle
                face: TextStyle.Card
            }
            VText {
                objectName: "nextPrayerTime"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: panel.card.home.nextPrayerTime
                color: panel.card.look.prayerTeal
                textStyle: TextStyle.Hero
                face: TextStyle.Card
            }
            Rectangle {
                anchors.left: parent.left
                width: pillText.implicitWidth + 20
                height: 26
                radius: 13
                color: panel.card.look.prayerPillFill
                VText {
                    id: pillText
                    objectName: "prayerPill"
                    anchors.centerIn: parent
                    text: panel.card.home.prayerPill
                    color: panel.card.look.prayerPillText
                    textStyle: TextStyle.Caption
                    face: TextStyle.Card
                    font.weight: Font.Bold
                }
            }
        }
    }
}
