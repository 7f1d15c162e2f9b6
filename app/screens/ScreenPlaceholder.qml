import QtQuick
import Vorlan

// Stands in for a screen that is not part of the app yet.
Item {
    id: placeholder
    objectName: "screenPlaceholder"

    property var page

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.sm
        VText {
            objectName: "placeholderName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.page ? placeholder.page.screen : ""
            color: Theme.current.palette.text
            textStyle: TextStyle.TitleLarge
        }
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.page ? placeholder.page.location : ""
            textFormat: Text.PlainText
            color: Theme.current.palette.text2
            textStyle: TextStyle.Body
        }
    }
}
