import QtQuick
import Vorlan

// An icon and a text that may be cut short; disabled it takes muted colours and ignores taps.
VPillButton {
    id: button

    tone: VPillButton.Accent
    height: 42
    radius: Theme.radius.mdPlus
    leftPadding: Theme.spacing.smPlus
    rightPadding: Theme.spacing.smPlus
    textStyle: TextStyle.Small
    gap: 6
    iconColor: enabled ? colors.gold : tokens.disabledIcon
    textColor: enabled ? colors.text : colors.text3
    restFill: enabled ? tokens.accentFaint : colors.bg3
    borderColor: enabled ? tokens.accentBorder : colors.border
    opacity: enabled ? 1 : 0.7
    Behavior on opacity { NumberAnimation { duration: 180 } }
    Behavior on iconColor { ColorAnimation { duration: 180 } }
    Behavior on textColor { ColorAnimation { duration: 180 } }
}
