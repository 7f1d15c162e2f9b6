import QtQuick
import Vorlan

// Shows whether the recitation plays; it takes no taps.
Item {
    id: orb

    property bool playing: false
    property bool busy: false
    property color accent: "#F1C56A"

    width: 104
    height: 104
    scale: orb.playing ? 1.0 : 0.93
    Behavior on scale {
        NumberAnimation {
            duration: 360
            easing.type: Easing.OutCubic
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 104
        height: 104
        radius: 52
        color: Qt.rgba(orb.accent.r, orb.accent.g, orb.accent.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(orb.accent.r, orb.accent.g, orb.accent.b, 0.22)
    }
    Rectangle {
        anchors.centerIn: parent
        width: 82
        height: 82
        radius: 41
        color: Qt.rgba(orb.accent.r, orb.accent.g, orb.accent.b, 0.14)
        border.width: 1
        border.color: Qt.rgba(orb.accent.r, orb.accent.g, orb.accent.b, 0.34)
    }
    Rectangle {
        anchors.centerIn: parent
        width: 60
        height: 60
        radius: 30
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.lighter(orb.accent, 1.08) }
            GradientStop { position: 1.0; color: Qt.darker(orb.accent, 1.35) }
        }
    }
    PlayerSpinner {
        anchors.centerIn: parent
        visible: orb.busy
        size: 24
        strokeWidth: 2.4
        color: "white"
    }
    PlayerIcon {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: orb.playing ? 0 : 2
        visible: !orb.busy
        name: orb.playing ? "pause" : "play"
        size: 28
        color: "#15120C"
    }
}
