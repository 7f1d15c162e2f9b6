import QtQuick
import Vorlan

// Shows whether the recitation plays; it takes no taps.
Item {
    id: orb

    property bool playing: false
    // "spinner", "pause" or "play", as the screen's state picks it.
    property string icon: "play"
    property playerVisualPalette colors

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
        color: orb.colors.orbHalo
        border.width: 1
        border.color: orb.colors.orbHaloBorder
    }
    Rectangle {
        anchors.centerIn: parent
        width: 82
        height: 82
        radius: 41
        color: orb.colors.orbRing
        border.width: 1
        border.color: orb.colors.orbRingBorder
    }
    Rectangle {
        anchors.centerIn: parent
        width: 60
        height: 60
        radius: 30
        gradient: Gradient {
            GradientStop { position: 0.0; color: orb.colors.orbCoreTop }
            GradientStop { position: 1.0; color: orb.colors.orbCoreBottom }
        }
    }
    VIcon {
        anchors.centerIn: parent
        name: orb.icon
        size: 28
        color: orb.icon === "spinner" ? Theme.current.tokens.orbSpinner : Theme.current.tokens.orbIcon
    }
}
