import QtQuick
import Vorlan

// The mark with the product word and the tagline beside it, coloured for the current theme.
Row {
    id: root

    property real size: 46

    spacing: Theme.spacing.md

    // The mark with its shadow, drawn at build time from VorlanLogoMark at the header's 46 px with
    // 27 px of shadow round it: as shapes it held about 0.2 MiB, and loaded their module.
    Item {
        width: root.size
        height: root.size
        anchors.verticalCenter: parent.verticalCenter
        BuiltPicture {
            anchors.centerIn: parent
            width: parent.width * (46 + 2 * 27) / 46
            height: width
            source: ":/vorlan/assets/branding/vorlan-logo-header"
        }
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
