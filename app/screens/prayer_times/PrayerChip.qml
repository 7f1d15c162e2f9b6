import QtQuick
import Vorlan

// A chip of the prayer sheets: the label in bold, with a gold tint, border and check mark while
// chosen. Single and multiple choice alike; the sheet's state decides what a tap means.
VButton {
    id: chip

    property bool selected: false

    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    toggles: true
    active: selected
    implicitHeight: 38
    implicitWidth: row.implicitWidth + 28
    radius: height / 2
    opacity: enabled ? 1 : 0.45

    background: Rectangle {
        radius: chip.radius
        color: chip.selected ? chip.tokens.accentChipFill : chip.hovered && chip.enabled ? chip.colors.bg4 : chip.colors.bg3
        border.width: 1
        border.color: chip.selected ? chip.tokens.accentChipBorder : chip.colors.border
        Behavior on color { ColorAnimation { duration: 180 } }
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: Theme.spacing.xsPlus
            VIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.selected
                name: "check"
                size: 16
                strokeWidth: 2.4
                color: chip.colors.gold
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                color: chip.selected ? chip.colors.gold : chip.colors.text2
                textStyle: TextStyle.Body
                font.weight: Font.Bold
            }
        }
    }
    // qmllint enable deferred-property-id
}
