import QtQuick
import Vorlan

// Routed pages above the bottom bar: the now-playing bar (not under the player) and the dock.
Item {
    id: shell
    objectName: "appShell"

    property int hostKey: 0
    readonly property var router: AppScope.router

    AppShellState {
        id: shellState
    }

    function pageUrl(page) {
        return page.found ? AppScope.screenUrl(page.screen) : Qt.resolvedUrl("screens/RouteErrorScreen.qml")
    }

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

    // Pages slide sideways, as in the controls' stack, and the other way when the layout is mirrored.
    PageStack {
        id: shellStack
        objectName: "shellStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomBar.top
        anchors.bottomMargin: Theme.spacing.md
        clip: true

        popEnter: ParallelAnimation {
            XAnimator { from: (shellStack.mirrored ? -1 : 1) * -shellStack.width; to: 0; duration: 400; easing.type: Easing.OutCubic }
        }
        popExit: ParallelAnimation {
            XAnimator { from: 0; to: (shellStack.mirrored ? -1 : 1) * shellStack.width; duration: 400; easing.type: Easing.OutCubic }
        }
        pushEnter: ParallelAnimation {
            XAnimator { from: (shellStack.mirrored ? -1 : 1) * shellStack.width; to: 0; duration: 400; easing.type: Easing.OutCubic }
        }
        pushExit: ParallelAnimation {
            XAnimator { from: 0; to: (shellStack.mirrored ? -1 : 1) * -shellStack.width; duration: 400; easing.type: Easing.OutCubic }
        }

        Component.onCompleted: {
            const pages = shell.router.shellPageRows
            for (let i = 0; i < pages.count; ++i)
                shellStack.push(shell.pageUrl(pages.get(i).page), { "page": pages.get(i).page }, PageStack.Immediate)
        }
    }

    Connections {
        target: shell.router
        function onShellChanged(change, page) {
            if (change === AppRouter.Push)
                shellStack.push(shell.pageUrl(page), { "page": page })
            else if (change === AppRouter.Pop)
                shellStack.pop()
            else {
                shellStack.clear()
                shellStack.push(shell.pageUrl(page), { "page": page }, PageStack.Immediate)
            }
        }
    }

    Column {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Item {
            id: nowPlayingSlot
            objectName: "nowPlayingSlot"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(860, parent.width)
            visible: nowPlaying.shown
            height: visible ? nowPlayingBar.height + 8 : 0

            // The bar, with its shadow and gradient, is made only once something is to play: most
            // starts never show it. By address, so that its file and what it imports load then too.
            NowPlayingBarState {
                id: nowPlaying
                player: AppScope.player
            }
            Loader {
                id: nowPlayingBar
                width: parent.width
                active: nowPlaying.shown || nowPlayingBar.made
                property bool made: false
                onLoaded: made = true
                source: Qt.resolvedUrl("widgets/NowPlayingBar.qml")
            }
        }

        MacBottomGlassDock {
            objectName: "dock"
            width: parent.width
            selectedIndex: shellState.indexForLocation(shell.router.path)
            items: [
                { "icon": "home", "label": L10n.texts.navHome },
                { "icon": "quran", "label": L10n.texts.navQuran },
                { "icon": "listen", "label": L10n.texts.navListen },
                { "icon": "reciters", "label": L10n.texts.navReciters },
                { "icon": "library", "label": L10n.texts.navLibrary }
            ]
            onSelected: index => shell.router.go(shellState.tabPaths[index])
        }
    }

    // The update prompt counts from the shell's first frame.
    property bool shownOnce: false
    Connections {
        target: shell.Window.window
        enabled: !shell.shownOnce
        function onFrameSwapped() {
            shell.shownOnce = true
            shellState.shellShown()
            const warning = shellState.takeStorageWarning()
            if (warning.length > 0)
                storageMessage.show(warning, 8000)
        }
    }

    TransientMessage {
        id: storageMessage
        objectName: "storageMessage"
    }
}
