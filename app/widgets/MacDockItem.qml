import QtQuick
import QtQuick.Controls
import Vorlan

// One tab of the dock: an icon over its label.
AbstractButton {
    id: item

    property string iconName: ""
    property string label: ""
    property bool selected: false
    signal tapped()

    readonly property color tint: selected ? (AppPalette.isLight ? "#B07A13" : AppPalette.kGold)
                                           : (AppPalette.isLight ? "#9C9385" : Qt.rgba(AppPalette.kText.r, AppPalette.kText.g, AppPalette.kText.b, 0.58))

    Accessible.name: label
    Accessible.role: Accessible.PageTab
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    onClicked: item.tapped()

    background: Rectangle {
        radius: 18
        color: item.pressed ? Qt.rgba(item.tint.r, item.tint.g, item.tint.b, 0.12) : "transparent"
    }

    contentItem: Column {
        spacing: 6
        DockIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: item.iconName
            size: item.selected ? 25 : 23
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
