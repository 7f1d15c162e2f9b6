import QtQuick
import Vorlan

// The bootstrap: the app with its intro laid over it until the intro has had its time.
Item {
    id: bootstrap
    objectName: "bootstrap"

    property bool launched: false

    QuranPlayerApp {
        anchors.fill: parent
        showIntro: !bootstrap.launched
    }

    Timer {
        interval: 1100
        running: true
        onTriggered: {
            bootstrap.launched = true
            AppScope.startNonCriticalServices(bootstrap.Window.window)
        }
    }
}
