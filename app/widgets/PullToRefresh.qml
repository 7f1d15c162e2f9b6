import QtQuick
import Vorlan

// Pull-to-refresh for a vertical Flickable: place it over the view. A drag past the top fills the
// ring (a wheel or a touchpad does not); once it is full, the end of the drag asks for `refresh`,
// and the ring turns while `refreshing`.
Item {
    id: indicator
    objectName: "pullToRefresh"

    required property Flickable flickable
    property bool refreshing: false
    signal refresh()

    readonly property alias progress: pull.progress

    anchors.top: flickable ? flickable.top : undefined
    anchors.horizontalCenter: flickable ? flickable.horizontalCenter : undefined
    width: 44
    height: 44
    z: 10
    visible: opacity > 0
    opacity: refreshing || pull.progress > 0 ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160 } }

    PullToRefreshState {
        id: pull
        flickable: indicator.flickable
        refreshing: indicator.refreshing
        onRefreshRequested: indicator.refresh()
    }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 12 + (indicator.refreshing ? 8 : 20 * pull.progress)
        anchors.bottomMargin: -anchors.topMargin
        radius: width / 2
        color: Theme.current.palette.bg2
        border.width: 1
        border.color: Theme.current.palette.border
        VIcon {
            anchors.centerIn: parent
            name: indicator.refreshing ? "spinner" : "replay"
            size: 22
            rotation: indicator.refreshing ? 0 : 300 * pull.progress
            opacity: indicator.refreshing ? 1 : 0.4 + 0.6 * pull.progress
            color: Theme.current.palette.gold
        }
    }
}
