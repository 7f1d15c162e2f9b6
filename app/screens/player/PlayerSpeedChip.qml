import QtQuick
import Vorlan

// One speed choice; the selected one is filled with gold.
VChip {
    width: 76
    height: 38
}
