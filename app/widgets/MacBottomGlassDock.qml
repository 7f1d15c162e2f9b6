pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The five-tab band across the bottom of the window; Tab walks its tabs in reading order.
Item {
    id: dock

    property int selectedIndex: 0
    property var items: []
    signal selected(int index)

    implicitHeight: row.implicitHeight + 10 + 12

    // A soft shadow cast upward.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: band.top
        anchors.bottomMargin: -4
        height: 22
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Theme.current.dock.shadow }
        }
    }

    Rectangle {
        id: band
        anchors.fill: parent
        color: Theme.current.dock.band
        Behavior on color {
            ColorAnimation {
                duration: 200
                easing.type: Easing.Linear
            }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            color: Theme.current.dock.edge
        }
    }

    Row {
        id: row
        Accessible.role: Accessible.PageTabList
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Theme.spacing.lgPlus
        anchors.rightMargin: Theme.spacing.lgPlus
        anchors.topMargin: Theme.spacing.smPlus

        Repeater {
            model: dock.items
            delegate: MacDockItem {
                required property var modelData
                required property int index
                width: row.width / Math.max(1, dock.items.length)
                objectName: "dockItem" + index
                iconName: modelData.icon
                label: modelData.label
                selected: index === dock.selectedIndex
                onTapped: dock.selected(index)
            }
        }
    }
}
