pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The app's line and solid icons, drawn on a 24-unit grid from one table (icon_glyph.cpp). The
// name "spinner" draws a turning ring instead, so that a control showing a busy state needs no
// second item.
IconGlyph {
    id: icon

    property real size: 24

    color: Theme.current.palette.text
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    // By address: Qt 6.4's Loader cannot make a component bound to this file, so an inline
    // spinner never showed.
    Loader {
        anchors.centerIn: parent
        active: icon.name === "spinner"
        source: Qt.resolvedUrl("PlayerSpinner.qml")
        onLoaded: {
            item.size = Qt.binding(() => icon.size * 0.85);
            item.strokeWidth = Qt.binding(() => Math.max(2, icon.size * 0.085));
            item.color = Qt.binding(() => icon.color);
        }
    }
}
