import QtQuick

// What any Qt Quick window draws first: a filled background and a line of text. Its colours come
// from the platform's palette, so that the comparison loads nothing of the app.
Rectangle {
    SystemPalette { id: system }

    color: system.window

    Text {
        anchors.centerIn: parent
        text: "Vorlan"
        color: system.windowText
        font.pixelSize: 30
    }
}
