import QtQuick
import Vorlan

// One tab of the dock: an icon over its label. A tab of its own, not a kit button, so that screen
// readers get a page tab; it keeps the kit's focus ring, Enter and Space, and leaves the selection
// to the dock.
ButtonBase {
    id: item

    property string iconName: ""
    property string label: ""
    property bool selected: false
    property real radius: Theme.radius.lgPlus
    signal tapped()

    readonly property color tint: selected ? Theme.current.dock.selected : Theme.current.dock.unselected

    text: label
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    Accessible.role: Accessible.PageTab
    Accessible.name: item.label
    Accessible.onPressAction: if (item.enabled) item.clicked()
    Accessible.selectable: true
    Accessible.selected: item.selected
    leftPadding: Theme.spacing.sm
    rightPadding: Theme.spacing.sm
    topPadding: Theme.spacing.xsPlus
    bottomPadding: Theme.spacing.xsPlus
    onClicked: item.tapped()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {
        shown: item.visualFocus
        controlRadius: item.radius
    }

    background: Rectangle {
        // Rounded only while pressed, when it shows: the software renderer keeps the corners of
        // every rounded rectangle drawn ahead, a clear one's too.
        radius: item.pressed ? item.radius : 0
        color: !item.pressed ? "transparent"
                             : item.selected ? Theme.current.dock.selectedPressed : Theme.current.dock.unselectedPressed
    }

    contentItem: Column {
        spacing: Theme.spacing.xsPlus
        VIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: item.iconName
            size: item.selected ? 25 : 23
            strokeWidth: 1.7
            color: item.tint
        }
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.label
            color: item.tint
            // Pixel sizes are whole numbers; 10.8 px goes through points.
            font: Qt.font({family: Theme.fontFamily, pointSize: 10.8 * 72 / (Screen.logicalPixelDensity * 25.4),
                           weight: item.selected ? Font.Bold : Font.DemiBold})
            elide: Text.ElideRight
            width: Math.min(implicitWidth, item.availableWidth)
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
