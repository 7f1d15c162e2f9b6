import QtQuick
import Vorlan

// A square transport button: gold while active, dimmed while it cannot act.
VIconButton {
    id: toggle

    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    width: 52
    height: 52
    radius: Theme.radius.lg
    iconSize: 24
    fill: toggle.active ? tokens.accentHover : colors.bg3
    hoverFill: toggle.active ? tokens.accentHover : colors.bg4
    borderColor: toggle.active ? tokens.accentBorder : colors.border
    iconColor: !toggle.enabled ? tokens.disabledIcon : toggle.active ? colors.gold : colors.text2
}
