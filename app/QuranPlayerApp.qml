import QtQuick
import Vorlan

// The root app: routed content under the intro, window title in the app's language, and the
// notification taps that open places.
Item {
    id: app
    objectName: "quranPlayerApp"

    property bool showIntro: false

    QuranPlayerAppState {
        window: app.Window.window
    }

    Binding {
        target: app.Window.window
        property: "title"
        value: L10n.texts.appTitle
        when: app.Window.window !== null
    }

    LayoutMirroring.enabled: L10n.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: AppPalette.kBg
        Behavior on color {
            ColorAnimation {
                duration: 200
                easing.type: Easing.Linear
            }
        }
    }

    RouterView {
        anchors.fill: parent
    }

    Loader {
        objectName: "introLoader"
        anchors.fill: parent
        active: app.showIntro
        sourceComponent: StartupIntro {}
    }
}
