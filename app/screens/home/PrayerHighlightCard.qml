pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Vorlan

// The next prayer: a placeholder while loading or failed, else the scenic panel over the day's
// timeline. Every colour comes from the state's backdrop and the theme's home tokens.
VButton {
    id: card
    objectName: "prayerCard"

    required property HomeScreenState home
    readonly property themeHome look: Theme.current.home
    readonly property bool loaded: home.prayerCardState === 2

    label: loaded ? home.texts.nextPrayer + ": " + home.nextPrayerName + ", " + home.nextPrayerTime
                  : home.prayerPlaceholder
    // The loading placeholder has no tap.
    enabled: home.prayerCardState !== 0
    focusPolicy: home.prayerCardState !== 0 ? Qt.StrongFocus : Qt.NoFocus
    radius: Theme.radius.xxl
    implicitHeight: loaded ? 204 + 12 + 76 : 84
    onClicked: home.openPrayerCard()

    background: Item {}

    // qmllint disable deferred-property-id

    contentItem: Item {
        // ---- Placeholder ----
        Rectangle {
            objectName: "prayerPlaceholder"
            anchors.fill: parent
            visible: !card.loaded
            radius: Theme.radius.xl
            color: card.look.placeholderFill
            border.width: 1
            border.color: card.look.timelineBorder
            Rectangle {
                id: clockTile
                objectName: "cardBadge"
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacing.lg
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 48
                radius: Theme.radius.mdPlus
                color: card.look.placeholderTile
                VIcon {
                    anchors.centerIn: parent
                    name: "clock"
                    size: 24
                    color: card.look.prayerGold
                }
            }
            VText {
                anchors.left: clockTile.right
                anchors.leftMargin: Theme.spacing.mdPlus
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacing.lg
                anchors.verticalCenter: parent.verticalCenter
                text: card.home.prayerPlaceholder
                color: card.look.prayerName
                wrapMode: Text.WordWrap
                textStyle: TextStyle.Lead
                face: TextStyle.Card
                font.weight: Font.DemiBold
            }
        }

        // ---- Scenic panel ----
        Rectangle {
            id: panelShadow
            visible: card.loaded
            x: 0
            y: 4
            width: panel.width
            height: panel.height
            radius: Theme.radius.xxl
            color: card.look.panelShadow
            opacity: 0.5
        }
        Item {
            id: panel
            objectName: "prayerPanel"
            visible: card.loaded
            width: parent.width
            height: 204

            Rectangle {
                id: clip
                anchors.fill: parent
                radius: Theme.radius.xxl
                clip: true
                color: card.home.backdrop.gradientStart
                // The diagonal of the gradient, top-left to bottom-right.
                Shape {
                    anchors.fill: parent
                    // The drawing mirrors with the text side it keeps readable.
                    transform: Scale { origin.x: panel.width / 2; xScale: card.mirrored ? -1 : 1 }
                    ShapePath {
                        strokeWidth: -1
                        fillGradient: LinearGradient {
                            x1: 0; y1: 0; x2: panel.width; y2: panel.height
                            GradientStop { position: 0; color: card.home.backdrop.gradientStart }
                            GradientStop { position: 0.5; color: card.home.backdrop.gradientMiddle }
                            GradientStop { position: 1; color: card.home.backdrop.gradientEnd }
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
                            GradientStop { position: 0; color: card.home.backdrop.glow }
                            GradientStop { position: 1; color: card.look.clear }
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
                            GradientStop { position: 0; color: card.look.clear }
                            GradientStop { position: 1; color: card.look.sceneShade }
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
                    name: card.home.backdrop.icon
                    size: 34
                    color: card.home.backdrop.iconColor
                }
                PrayerSkyline {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 124
                    transform: Scale { origin.x: panel.width / 2; xScale: card.mirrored ? -1 : 1 }
                }
                // The scrim keeps the text side readable.
                Rectangle {
                    anchors.fill: parent
                    transform: Scale { origin.x: panel.width / 2; xScale: card.mirrored ? -1 : 1 }
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: card.look.scrim0 }
                        GradientStop { position: 1 / 3; color: card.look.scrim1 }
                        GradientStop { position: 2 / 3; color: card.look.scrim2 }
                        GradientStop { position: 1; color: card.look.scrim3 }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: card.look.clear }
                        GradientStop { position: 1; color: card.look.topShade }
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
                        text: card.home.texts.nextPrayer
                        color: card.look.prayerGold
                        textStyle: TextStyle.Tag
                        face: TextStyle.Card
                        font.letterSpacing: 1.4
                        font.capitalization: Font.AllUppercase
                    }
                    VText {
                        objectName: "nextPrayerName"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: card.home.nextPrayerName
                        color: card.look.prayerName
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textStyle: TextStyle.ScreenTitle
                        face: TextStyle.Card
                    }
                    VText {
                        objectName: "nextPrayerTime"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: card.home.nextPrayerTime
                        color: card.look.prayerTeal
                        textStyle: TextStyle.Hero
                        face: TextStyle.Card
                    }
                    Rectangle {
                        anchors.left: parent.left
                        width: pillText.implicitWidth + 20
                        height: 26
                        radius: 13
                        color: card.look.prayerPillFill
                        VText {
                            id: pillText
                            objectName: "prayerPill"
                            anchors.centerIn: parent
                            text: card.home.prayerPill
                            color: card.look.prayerPillText
                            textStyle: TextStyle.Caption
                            face: TextStyle.Card
                            font.weight: Font.Bold
                        }
                    }
                }
            }
        }

        // ---- Timeline ----
        Rectangle {
            id: bar
            objectName: "prayerTimeline"
            visible: card.loaded
            y: 204 + 12
            width: parent.width
            height: 76
            radius: Theme.radius.xl
            color: card.look.timelineFill
            border.width: 1
            border.color: card.look.timelineBorder

            Row {
                id: chips
                anchors.fill: parent
                anchors.margins: Theme.spacing.xsPlus
                readonly property int totalFlex: {
                    let total = 0
                    for (let i = 0; i < timelineRepeater.count; ++i)
                        total += card.home.timeline.get(i).flex
                    return Math.max(1, total)
                }
                Repeater {
                    id: timelineRepeater
                    model: card.home.timeline
                    delegate: Rectangle {
                        id: chip
                        required property string key
                        required property string label
                        required property string time
                        required property string icon
                        required property bool active
                        required property int flex

                        objectName: "timelineChip_" + key
                        width: chips.width * flex / chips.totalFlex
                        height: chips.height
                        radius: Theme.radius.mdPlus
                        color: active ? card.look.chipActiveFill : card.look.clear
                        border.width: active ? 1 : 0
                        border.color: card.look.chipActiveBorder
                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 6
                            spacing: Theme.spacing.xxs
                            VIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: chip.icon
                                size: chip.active ? 20 : 17
                                color: chip.active ? card.look.prayerGold : card.look.chipText
                            }
                            VText {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: chip.label
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: chip.active ? card.look.prayerGold : card.look.chipText
                                face: TextStyle.Card
                                textStyle: chip.active ? TextStyle.Caption : TextStyle.Tag
                                font.weight: chip.active ? Font.ExtraBold : Font.DemiBold
                            }
                            VText {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: chip.time
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: chip.active ? card.look.prayerGold : card.look.chipText
                                face: TextStyle.Card
                                textStyle: chip.active ? TextStyle.Caption : TextStyle.Tag
                                font.weight: chip.active ? Font.Bold : Font.Medium
                            }
                        }
                    }
                }
            }
        }
    }
}
