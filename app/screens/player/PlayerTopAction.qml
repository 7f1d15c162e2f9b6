import QtQuick
import Vorlan

// A square button of the header.
VIconButton {
    width: 44
    height: 44
    radius: 14
    iconSize: 22
}
