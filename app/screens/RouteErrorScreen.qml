import QtQuick
import QtQuick.Controls
import Vorlan

// Shown for a location that no route matches.
Item {
    id: errorPage
    objectName: "routeErrorScreen"

    property var page

    Column {
        anchors.centerIn: parent
        spacing: 14
        width: Math.min(parent.width - 48, 420)

        VText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "This page could not be found."
            color: Theme.current.palette.text
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
        }
        VText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: errorPage.page ? errorPage.page.location : ""
            textFormat: Text.PlainText
            color: Theme.current.palette.text2
            font.family: Theme.fontFamily
            font.pixelSize: 14
            wrapMode: Text.WrapAnywhere
        }
        Button {
            objectName: "goHomeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Go Home"
            onClicked: AppScope.router.go("/")
        }
    }
}
