import QtQuick
import Vorlan

// A section's title in bold, larger type.
VText {
    heading: true
    color: Theme.current.palette.text
    font.family: Theme.fontFamily
    font.pixelSize: 19
    font.weight: Font.Bold
    elide: Text.ElideRight
}
