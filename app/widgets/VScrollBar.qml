import QtQuick
import QtQuick.Templates as T
import Vorlan

// The kit's scroll bar: a thin handle that brightens while it is used or hovered, with a name
// for screen readers.
T.ScrollBar {
    id: bar

    property string label: "Scroll bar"

    width: 10
    padding: Theme.spacing.xxs
    policy: T.ScrollBar.AsNeeded
    Accessible.role: Accessible.ScrollBar
    Accessible.name: bar.label

    contentItem: Rectangle {
        implicitWidth: 6
        radius: 3
        color: Theme.current.tokens.scrollHandle
        opacity: bar.active || bar.hovered ? 0.7 : 0.3
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }
}
