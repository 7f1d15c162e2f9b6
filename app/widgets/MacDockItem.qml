import QtQuick
import Vorlan

// One tab of the dock: an icon over its label.
VButton {
    id: item

    property string iconName: ""
    property bool selected: false
    signal tapped()

    readonly property color tint: selected ? Theme.current.dock.selected : Theme.current.dock.unselected

    text: label
    label: ""
    toggles: true
    active: selected
    radius: 18
    Accessible.role: Accessible.PageTab
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    onClicked: item.tapped()

    background: Rectangle {
        radius: item.radius
        color: !item.pressed ? "transparent"
                             : item.selected ? Theme.current.dock.selectedPressed : Theme.current.dock.unselectedPressed
    }

    contentItem: Column {
        spacing: 6
        VIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: item.iconName
            size: item.selected ? 25 : 23
            strokeWidth: 1.7
            color: item.tint
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.label
            color: item.tint
            font.family: Theme.fontFamily
            // Pixel sizes are whole numbers; 10.8 px goes through points.
            font.pointSize: 10.8 * 72 / (Screen.logicalPixelDensity * 25.4)
            font.weight: item.selected ? Font.Bold : Font.DemiBold
            elide: Text.ElideRight
            width: Math.min(implicitWidth, item.availableWidth)
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
