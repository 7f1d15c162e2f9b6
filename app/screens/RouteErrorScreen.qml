import QtQuick
import Vorlan

// Shown for a location that no route matches.
Item {
    id: errorPage
    objectName: "routeErrorScreen"

    property var page

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.mdPlus
        width: Math.min(parent.width - 48, 420)

        VText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "This page could not be found."
            color: Theme.current.palette.text
            textStyle: TextStyle.Title
            wrapMode: Text.WordWrap
        }
        VText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: errorPage.page ? errorPage.page.location : ""
            textFormat: Text.PlainText
            color: Theme.current.palette.text2
            textStyle: TextStyle.Body
            wrapMode: Text.WrapAnywhere
        }
        VPillButton {
            objectName: "goHomeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Go Home"
            onClicked: AppScope.router.go("/")
        }
    }
}
