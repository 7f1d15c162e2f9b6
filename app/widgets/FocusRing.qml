import QtQuick
import Vorlan

// The theme's focus ring, a gap outside the edge of the item it is placed in. It shows while
// `shown`; controls pass their `visualFocus`, so that a mouse click draws no ring.
Rectangle {
    objectName: "focusRing"

    property bool shown: false
    // The rounding of the control's own edge; the ring keeps the same gap all round.
    property real controlRadius: 0

    readonly property real gap: Theme.current.tokens.focusRingGap + Theme.current.tokens.focusRingWidth

    anchors.fill: parent
    anchors.margins: -gap
    // Rounded only while shown: the software renderer draws a rectangle's corners ahead even when it is
    // hidden, and keeps them, one image and painter for each control's ring.
    radius: shown && controlRadius > 0 ? controlRadius + gap : 0
    color: "transparent"
    border.width: Theme.current.tokens.focusRingWidth
    border.color: Theme.current.tokens.focusRing
    visible: shown
    z: 100
}
