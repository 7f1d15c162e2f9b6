import QtQuick
import QtQuick.Templates as T
import Vorlan

// The base of the kit's buttons. It takes focus on Tab in the order of the item tree (which
// mirrored layouts keep in reading order), draws the theme's focus ring while focused from the
// keyboard, activates on Space (the template's own handling) and on Enter or Return, and names
// itself to screen readers. Buttons that stand for a state set `toggles` and report it in
// `active`; they stay plain buttons so that the state is always the model's, never their own.
T.AbstractButton {
    id: control

    // What a screen reader says; the visible text unless given.
    property string label: text
    // The rounding of the background, also followed by the focus ring.
    property real radius: Theme.radius.md
    property bool toggles: false
    property bool active: false
    // Lists that move their own focus ring (a current row) turn this off.
    property bool showFocusRing: control.visualFocus

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: control.label
    Accessible.checkable: control.toggles
    Accessible.checked: control.toggles && control.active

    Keys.onReturnPressed: event => control.activateFromKey(event)
    Keys.onEnterPressed: event => control.activateFromKey(event)

    function activateFromKey(event) {
        event.accepted = true
        if (control.enabled && !event.isAutoRepeat)
            control.clicked()
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    FocusRing {
        shown: control.showFocusRing
        controlRadius: control.radius
    }
}
