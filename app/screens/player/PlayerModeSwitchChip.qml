import QtQuick
import Vorlan

// Switches between the whole surah and verse-by-verse playback.
VPillButton {
    property bool fullSurahMode: true

    tone: VPillButton.Accent
    height: 40
    radius: 20
    iconSize: 18
}
