pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The root app: routed content under the intro, window title in the app's language, and the
// notification taps that open places.
Item {
    id: app
    objectName: "quranPlayerApp"

    // The intro's time and texts; without one no intro is shown.
    property StartupIntroState intro: null
    property bool showIntro: intro !== null && !intro.launched

    QuranPlayerAppState {
        id: appState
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
        color: Theme.current.palette.bg
        Behavior on color {
            ColorAnimation {
                duration: 200
                easing.type: Easing.Linear
            }
        }
    }

    // The routed pages lie unseen under the intro: they are made once it has drawn its first frame,
    // or at once without an intro, so that the first frame waits for the intro alone. Loaded by
    // address, so that what they import loads then too. Decided once the app is made, not by a
    // binding: while it is being made, its intro may not be set yet. Both addresses are relative
    // to this file, not resolved through Qt's namespace, which the first frame does without.
    Loader {
        id: routedPages
        objectName: "routedPages"
        anchors.fill: parent
        active: false
        source: "RouterView.qml"
    }
    function showRoutedPages() {
        if (routedPages.active)
            return
        appState.prepareRoutedPages()
        routedPages.active = true
    }
    Component.onCompleted: {
        if (!app.showIntro)
            app.showRoutedPages()
    }
    onShowIntroChanged: {
        if (!app.showIntro)
            app.showRoutedPages()
    }
    // Later, not in the handler: under the software render loop the swap signal comes inside the
    // frame, which would then not end until every page was made.
    Connections {
        target: app.Window.window
        enabled: !routedPages.active
        function onFrameSwapped() {
            pagesAfterFrame.start()
        }
    }
    Timer {
        id: pagesAfterFrame
        interval: 0
        onTriggered: app.showRoutedPages()
    }

    // By address: an inline component of this file is bound to it, and Qt 6.4's Loader cannot make
    // a bound component ("outside its creation context"), which left the intro out.
    Loader {
        id: introLoader
        objectName: "introLoader"
        anchors.fill: parent
        active: app.showIntro
        source: "StartupIntro.qml"
    }
    Binding {
        target: introLoader.item
        property: "title"
        value: app.intro ? app.intro.title : ""
        when: introLoader.item !== null
    }
    Binding {
        target: introLoader.item
        property: "tagline"
        value: app.intro ? app.intro.tagline : ""
        when: introLoader.item !== null
    }
}
