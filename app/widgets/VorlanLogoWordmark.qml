import QtQuick
import Vorlan

// The mark with the product word and the tagline beside it, coloured for the current theme.
Row {
    id: root

    property real size: 46

    spacing: Theme.spacing.md

    VorlanLogoMark {
        size: root.size
        anchors.verticalCenter: parent.verticalCenter
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing.xxs

        VText {
            objectName: "logoWord"
            text: "VORLAN"
            textStyle: TextStyle.Headline
            font.letterSpacing: 0.5
            color: Theme.current.home.logoWord
        }
        VText {
            objectName: "logoTagline"
            text: "Listen. Reflect. Repeat."
            // Pixel sizes are whole numbers; 11.5 px goes through points.
            font: Qt.font({family: Theme.fontFamily, pointSize: 11.5 * 72 / (Screen.logicalPixelDensity * 25.4),
                           weight: Font.Medium})
            color: Theme.current.home.logoTagline
        }
    }
}
