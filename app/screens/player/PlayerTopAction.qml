import QtQuick
import Vorlan

// A square button of the header.
VIconButton {
    width: 44
    height: 44
    radius: Theme.radius.mdPlus
    iconSize: 22
}
