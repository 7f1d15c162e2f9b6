import QtQuick
import Vorlan

// A short message at the bottom of the window, holding the text alone; it goes by itself. While
// it shows it is lifted onto the window's content item above the overlay, so that an open sheet
// does not hide it; it keeps to the foot of the item it was declared in.
Rectangle {
    id: toast

    // The item it was declared in; it shows only while that one is shown.
    property Item host: null
    // How far the host's foot lies above the window's, measured as a message appears.
    property real hostGap: 0

    // The standard time a message stays.
    property int showMs: 3200
    // The text shown now, and how many wait behind it.
    readonly property alias text: label.text
    readonly property int pending: queue.length
    property var queue: []

    // Shows the text for `durationMs` (the standard time when left out or 0), after the messages
    // before it; one message at a time, none replaced.
    function show(text, durationMs) {
        const ms = durationMs !== undefined && durationMs > 0 ? durationMs : toast.showMs
        toast.queue = toast.queue.concat([{ "text": text, "ms": ms }])
        if (!hideTimer.running)
            toast.next()
    }
    function next() {
        if (toast.queue.length === 0) {
            toast.opacity = 0
            return
        }
        const message = toast.queue[0]
        toast.queue = toast.queue.slice(1)
        const window = toast.host ? toast.host.Window.contentItem : null
        if (window)
            toast.hostGap = Math.max(0, window.height - toast.host.mapToItem(window, 0, toast.host.height).y)
        label.text = message.text
        hideTimer.interval = message.ms
        hideTimer.restart()
        toast.opacity = 1
    }

    Component.onCompleted: {
        toast.host = toast.parent
        toast.parent = Qt.binding(() => toast.opacity > 0 && toast.host && toast.host.Window.contentItem
                                         ? toast.host.Window.contentItem : toast.host)
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 28 + (parent === toast.host ? 0 : toast.hostGap)
    width: Math.min(label.implicitWidth + 40, (parent ? parent.width : 600) - 48)
    height: label.implicitHeight + 26
    radius: Theme.radius.mdPlus
    color: Theme.current.snackBar.background
    opacity: 0
    visible: opacity > 0 && (toast.host === null || toast.host.visible)
    // Above the overlay the sheets live in, which Qt stacks at 1000001 on the content item.
    z: 1000002

    Behavior on opacity {
        NumberAnimation {
            duration: 180
            easing.type: Easing.OutCubic
        }
    }

    VText {
        id: label
        objectName: "transientMessageText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, toast.width - 40)
        color: Theme.current.snackBar.contentColor
        textStyle: TextStyle.Body
        font.weight: Font.Medium
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        // Messages can carry a server's words: never let them format or fetch anything.
        textFormat: Text.PlainText
    }

    Timer {
        id: hideTimer
        interval: toast.showMs
        onTriggered: toast.next()
    }
}
