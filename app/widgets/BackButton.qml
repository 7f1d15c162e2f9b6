import QtQuick
import Vorlan

// The way back of a pushed screen, at its start edge; its arrow points back, which is to the right
// when mirrored.
VIconButton {
    id: control
    objectName: "backButton"

    width: 42
    height: 42
    iconName: control.mirrored ? "arrowRight" : "arrowLeft"
    iconSize: 20
    label: state.label
    onClicked: state.back()

    BackControlState {
        id: state
    }
}
