import QtQuick

Rectangle {
    id: root
    objectName: "appRoot"
    color: "#0d0d14"

    Text {
        objectName: "appTitle"
        anchors.centerIn: parent
        text: "VORLAN"
        color: "#d4a853"
        font.pixelSize: 48
        font.weight: Font.Black
    }
}
