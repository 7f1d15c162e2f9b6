import QtQuick
import Vorlan

// The bootstrap: the app with its intro laid over it until the intro has had its time.
Item {
    id: bootstrap
    objectName: "bootstrap"

    StartupIntroState {
        id: introState
        window: bootstrap.Window.window
    }

    QuranPlayerApp {
        anchors.fill: parent
        intro: introState
    }
}
