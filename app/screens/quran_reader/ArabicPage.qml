import QtQuick
import Vorlan

// The whole reading as one justified Arabic paragraph, painted only where it is in view.
ReaderCard {
    id: page
    objectName: "arabicPage"

    required property QuranReaderScreenState reader
    property Item viewport: null

    padding: Theme.spacing.lgPlus

    QuranArabicText {
        objectName: "arabicPageText"
        Accessible.role: Accessible.StaticText
        Accessible.name: page.reader.pageText.text
        readonly property var metrics: page.reader.pageMetrics(width)
        width: parent.width
        height: implicitHeight
        justify: true
        content: page.reader.pageText
        families: page.reader.arabicFamilies
        pixelSize: metrics.size
        lineHeight: metrics.lineHeight
        color: Theme.current.palette.text
        markerColor: Theme.current.palette.gold
        viewport: page.viewport
    }
}
