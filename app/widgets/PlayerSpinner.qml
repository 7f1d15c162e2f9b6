import QtQuick
import Vorlan

// A ring that turns while something loads.
BusyRing {
    id: spinner

    property real size: 28
    property bool running: visible

    strokeWidth: 2.4
    color: Theme.current.tokens.orbSpinner
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: spinner.running
    }
}
