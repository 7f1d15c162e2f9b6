import QtQuick
import Vorlan

// The router's root stack: the shell, and the player sliding up above it.
PageStack {
    id: rootStack
    objectName: "rootStack"

    readonly property var router: AppScope.router

    function componentFor(page) {
        return page.screen === "AppShell" ? shellComponent : AppScope.screenUrl(page.screen)
    }

    function openPage(page, operation) {
        if (page.screen === "AppShell")
            return rootStack.push(shellComponent, { "hostKey": page.key }, operation)
        return rootStack.push(AppScope.screenUrl(page.screen), { "page": page }, operation)
    }

    Component {
        id: shellComponent
        AppShell {}
    }

    Component.onCompleted: {
        const pages = router.rootPageRows
        for (let i = 0; i < pages.count; ++i)
            openPage(pages.get(i).page, PageStack.Immediate)
    }

    Connections {
        target: rootStack.router
        function onRootChanged(change, page) {
            if (change === AppRouter.Push) {
                rootStack.shellMoves = page.screen === "AppShell"
                rootStack.openPage(page, PageStack.Animated)
            } else if (change === AppRouter.Pop) {
                rootStack.shellMoves = page.screen === "AppShell"
                rootStack.pop()
            } else {
                rootStack.shellMoves = false
                const bottom = rootStack.get(0)
                if (rootStack.router.replaceReusesShell(page, bottom && bottom.hostKey ? bottom.hostKey : 0)) {
                    rootStack.pop(bottom)
                } else {
                    rootStack.clear()
                    rootStack.openPage(page, PageStack.Immediate)
                }
            }
        }
    }

    // Only the player slides up; a shell opened above it comes and goes sideways, as the pages
    // in the shell's own stack do.
    property bool shellMoves: false

    pushEnter: shellMoves ? pageEnter : playerEnter
    pushExit: shellMoves ? pageLeave : null
    popEnter: shellMoves ? pageReturn : null
    popExit: shellMoves ? pageExit : playerExit

    ParallelAnimation {
        id: pageEnter
        XAnimator {
            from: (rootStack.mirrored ? -1 : 1) * rootStack.width
            to: 0
            duration: 400
            easing.type: Easing.OutCubic
        }
    }
    ParallelAnimation {
        id: pageLeave
        XAnimator {
            from: 0
            to: (rootStack.mirrored ? -1 : 1) * -rootStack.width
            duration: 400
            easing.type: Easing.OutCubic
        }
    }
    ParallelAnimation {
        id: pageReturn
        XAnimator {
            from: (rootStack.mirrored ? -1 : 1) * -rootStack.width
            to: 0
            duration: 400
            easing.type: Easing.OutCubic
        }
    }
    ParallelAnimation {
        id: pageExit
        XAnimator {
            from: 0
            to: (rootStack.mirrored ? -1 : 1) * rootStack.width
            duration: 400
            easing.type: Easing.OutCubic
        }
    }
    ParallelAnimation {
        id: playerEnter
        YAnimator {
            from: rootStack.height
            to: 0
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
    ParallelAnimation {
        id: playerExit
        YAnimator {
            from: 0
            to: rootStack.height
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
}
