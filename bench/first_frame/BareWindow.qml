import QtQuick

// What any Qt Quick window draws first: a filled background and a line of text.
Rectangle {
    color: "#10201c"

    Text {
        anchors.centerIn: parent
        text: "Vorlan"
        color: "#f4ead5"
        font.pixelSize: 30
    }
}
