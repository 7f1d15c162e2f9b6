import QtQuick
import Vorlan

// The kit's scroll bar for a vertical list: a thin handle along the list's end edge that
// brightens while it is used or hovered, with a name for screen readers. It shows only while the
// content is taller than the view. Declared inside the list or beside it, it places itself on the
// list, not on its content. Only the pointer and screen readers work it: the keyboard's focus
// brings what it reaches into view, so, as on a desktop, the bar is no Tab stop.
Item {
    id: bar

    required property Flickable flickable
    property string label: "Scroll bar"
    // The handle's shortest length, as a share of the track.
    property real minimumSize: 0
    property real padding: Theme.spacing.xxs

    // The share of the list the view shows and where the view's top lies in it, from 0 to 1; the
    // list's margins count as its content.
    readonly property real size: flickable ? flickable.visibleArea.heightRatio : 1
    readonly property real position: flickable ? flickable.visibleArea.yPosition : 0
    readonly property bool pressed: input.pressed
    readonly property bool hovered: input.containsMouse
    readonly property bool active: pressed || (flickable !== null && flickable.movingVertically)

    // Where the view stands, as a screen reader reads and sets a slider: from 0 at the top to
    // 1 - size at the end, a view a step. Set from outside, it scrolls the list there.
    property real value: position
    readonly property real minimumValue: 0
    readonly property real maximumValue: Math.max(0, 1 - size)
    readonly property real stepSize: size
    onPositionChanged: value = position
    onValueChanged: {
        if (flickable && value !== position) {
            scrollTo(value)
            value = position
        }
    }

    // The handle as drawn: at least `minimumSize` long, shortened while the list is pulled past
    // an end, and always inside the track.
    readonly property real track: height - 2 * padding
    readonly property real stretched: minimumSize > size && size < 1 ? position / (1 - size) * (1 - minimumSize) : position
    readonly property real visualSize: Math.max(0, Math.min(Math.max(minimumSize, size) + Math.min(0, stretched), Math.max(0, 1 - stretched)))
    readonly property real visualPosition: Math.max(0, Math.min(stretched, 1 - visualSize))

    // Scrolls so that the view's top lies at `to` (0 to 1, as `position`), never past an end.
    function scrollTo(to) {
        const extent = flickable.height / size
        const start = flickable.originY - flickable.topMargin
        flickable.contentY = start + Math.max(0, Math.min(to, 1 - size)) * extent
    }

    parent: flickable
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.right: parent ? parent.right : undefined
    width: 10
    visible: flickable !== null && size < 1

    Accessible.role: Accessible.ScrollBar
    Accessible.name: bar.label

    Rectangle {
        id: handle
        objectName: "scrollHandle"
        x: bar.padding
        y: bar.padding + bar.visualPosition * bar.track
        width: bar.width - 2 * bar.padding
        height: bar.visualSize * bar.track
        radius: 3
        color: Theme.current.tokens.scrollHandle
        opacity: bar.active || bar.hovered ? 0.7 : 0.3
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }

    MouseArea {
        id: input
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.ArrowCursor
        // Where on the handle the pointer holds it, or -1 when the press fell on the track.
        property real grip: -1

        onPressed: mouse => {
            bar.flickable.cancelFlick()
            if (mouse.y >= handle.y && mouse.y <= handle.y + handle.height) {
                grip = mouse.y - handle.y
                return
            }
            grip = -1
            // A page, one view's height, toward the press.
            bar.scrollTo(bar.position + (mouse.y < handle.y ? -bar.size : bar.size))
        }
        onPositionChanged: mouse => {
            if (!pressed || grip < 0 || bar.track <= 0)
                return
            // The handle's travel maps onto the list's whole range, also when it is drawn longer
            // than its share.
            const room = 1 - Math.max(bar.minimumSize, bar.size)
            const visual = Math.max(0, Math.min((mouse.y - grip - bar.padding) / bar.track, room))
            bar.scrollTo(room > 0 ? visual / room * (1 - bar.size) : 0)
        }
    }
}
