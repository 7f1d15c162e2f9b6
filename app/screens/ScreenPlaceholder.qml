import QtQuick
import Vorlan

// Stands in for a screen that is not part of the app yet.
Item {
    id: placeholder
    objectName: "screenPlaceholder"

    property var page

    Column {
        anchors.centerIn: parent
        spacing: 8
        VText {
            objectName: "placeholderName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.page ? placeholder.page.screen : ""
            color: Theme.current.palette.text
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.Bold
        }
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.page ? placeholder.page.location : ""
            textFormat: Text.PlainText
            color: Theme.current.palette.text2
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
}
