import QtQuick
import Vorlan

// A button with an icon (the name "spinner" turns a ring) and a text, centred or from the start
// edge. The tone picks its colours: a raised surface, an accent tint, a success tint, or quiet
// (no fill until hovered); any of them can still be given.
VButton {
    id: control

    enum Tone { Surface, Accent, Success, Quiet }

    property int tone: VPillButton.Surface
    property string iconName: ""
    property real iconSize: 18
    property bool alignStart: false
    property int textStyle: TextStyle.Body
    property int fontWeight: Font.Bold
    property real gap: Theme.spacing.sm

    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    property color restFill: tone === VPillButton.Surface ? colors.bg3
                             : tone === VPillButton.Accent ? tokens.accentFaint
                             : tone === VPillButton.Success ? tokens.successFill : "transparent"
    property color hoverFill: tone === VPillButton.Surface ? colors.bg4
                              : tone === VPillButton.Accent ? tokens.accentHover
                              : tone === VPillButton.Success ? tokens.successFill : tokens.accentSoft
    property color pressFill: tone === VPillButton.Success ? tokens.successFill : tokens.accentPressed
    property color borderColor: tone === VPillButton.Quiet ? "transparent"
                                : tone === VPillButton.Accent ? tokens.accentBorder
                                : tone === VPillButton.Success ? tokens.successBorder : colors.border
    property color iconColor: tone === VPillButton.Success ? colors.green : colors.gold
    property color textColor: tone === VPillButton.Surface ? colors.text : iconColor

    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: 40
    leftPadding: Theme.spacing.lg
    rightPadding: Theme.spacing.lg
    radius: height / 2

    background: Rectangle {
        radius: control.radius
        color: control.pressed ? control.pressFill : control.hovered && control.enabled ? control.hoverFill : control.restFill
        border.width: control.borderColor.a > 0 ? 1 : 0
        border.color: control.borderColor
        Behavior on color { ColorAnimation { duration: 160 } }
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: control.alignStart ? undefined : parent.horizontalCenter
            anchors.left: control.alignStart ? parent.left : undefined
            spacing: control.gap
            VIcon {
                visible: control.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: control.iconName
                size: control.iconSize
                color: control.iconColor
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                color: control.textColor
                textStyle: control.textStyle
                font.weight: control.fontWeight
            }
        }
    }
    // qmllint enable deferred-property-id
}
