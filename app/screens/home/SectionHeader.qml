import QtQuick
import Vorlan

// A section's title in bold, larger type.
VText {
    heading: true
    color: Theme.current.palette.text
    textStyle: TextStyle.Section
    elide: Text.ElideRight
}
