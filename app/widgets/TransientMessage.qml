import QtQuick
import Vorlan

// A short message at the bottom of the window, holding the text alone; it goes by itself.
Rectangle {
    id: toast

    property int showMs: 3200

    function show(text) {
        label.text = text
        hideTimer.restart()
        toast.opacity = 1
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 28
    width: Math.min(label.implicitWidth + 40, (parent ? parent.width : 600) - 48)
    height: label.implicitHeight + 26
    radius: 14
    color: Theme.current.snackBar.background
    opacity: 0
    visible: opacity > 0
    z: 100

    Behavior on opacity {
        NumberAnimation {
            duration: 180
            easing.type: Easing.OutCubic
        }
    }

    Text {
        id: label
        objectName: "transientMessageText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, toast.width - 40)
        color: Theme.current.snackBar.contentColor
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.Medium
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        // Messages can carry a server's words: never let them format or fetch anything.
        textFormat: Text.PlainText
    }

    Timer {
        id: hideTimer
        interval: toast.showMs
        onTriggered: toast.opacity = 0
    }
}
