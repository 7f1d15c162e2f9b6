import QtQuick
import Vorlan

// The base of the kit's buttons. It takes focus on Tab in the order of the item tree (which
// mirrored layouts keep in reading order), draws the theme's focus ring while focused from the
// keyboard, activates on Space and on Enter or Return, and names itself to screen readers.
// Buttons that stand for a state set `toggles` and report it in `active`; they stay plain buttons
// so that the state is always the model's, never their own.
ButtonBase {
    id: control

    // What a screen reader says; the visible text unless given.
    property string label: text
    // The rounding of the background, also followed by the focus ring.
    property real radius: Theme.radius.md
    property bool toggles: false
    property bool active: false
    // Lists that move their own focus ring (a current row) turn this off.
    property bool showFocusRing: control.visualFocus
    // Whether the layout runs right to left here.
    readonly property bool mirrored: LayoutMirroring.enabled

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Button
    Accessible.name: control.label
    Accessible.checkable: control.toggles
    Accessible.checked: control.toggles && control.active
    Accessible.onPressAction: if (control.enabled) control.clicked()


    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    FocusRing {
        shown: control.showFocusRing
        controlRadius: control.radius
    }
}
