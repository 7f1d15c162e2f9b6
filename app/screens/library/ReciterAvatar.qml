import QtQuick
import Vorlan

// A reciter's picture in a rounded square; the voice-over icon stands in while there is no
// address or the picture cannot be loaded. The state only hands over http(s) addresses.
Rectangle {
    id: avatar

    property string photo: ""
    property real size: 44

    width: size
    height: size
    radius: size * 0.28
    color: Theme.current.tokens.accentFaint
    border.width: 1
    border.color: Theme.current.tokens.accentBorder
    clip: true

    Image {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        anchors.margins: 1
        source: avatar.photo
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
    VIcon {
        objectName: "avatarFallback"
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        name: "reciters"
        size: avatar.size * 0.5
        color: Theme.current.palette.gold
    }
}
