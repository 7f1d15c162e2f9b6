import QtQuick
import Vorlan

// The mark with the product word and the tagline beside it, coloured for the current theme.
Row {
    id: root

    property real size: 46

    spacing: 12

    VorlanLogoMark {
        size: root.size
        anchors.verticalCenter: parent.verticalCenter
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        VText {
            objectName: "logoWord"
            text: "VORLAN"
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.weight: Font.ExtraBold
            font.letterSpacing: 0.5
            color: Theme.current.home.logoWord
        }
        VText {
            objectName: "logoTagline"
            text: "Listen. Reflect. Repeat."
            font.family: Theme.fontFamily
            // Pixel sizes are whole numbers; 11.5 px goes through points.
            font.pointSize: 11.5 * 72 / (Screen.logicalPixelDensity * 25.4)
            font.weight: Font.Medium
            color: Theme.current.home.logoTagline
        }
    }
}
