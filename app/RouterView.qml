import QtQuick
import QtQuick.Controls
import Vorlan

// The router's root stack: the shell, and the player sliding up above it.
StackView {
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
        const pages = router.rootPageList()
        for (let i = 0; i < pages.length; ++i)
            openPage(pages[i], StackView.Immediate)
    }

    Connections {
        target: rootStack.router
        function onRootChanged(change, page) {
            if (change === AppRouter.Push) {
                rootStack.openPage(page, StackView.PushTransition)
            } else if (change === AppRouter.Pop) {
                rootStack.pop()
            } else {
                const bottom = rootStack.get(0, StackView.DontLoad)
                if (page.screen === "AppShell" && bottom && bottom.hostKey === page.key) {
                    rootStack.pop(bottom)
                } else {
                    rootStack.clear(StackView.Immediate)
                    rootStack.openPage(page, StackView.Immediate)
                }
            }
        }
    }

    pushEnter: Transition {
        YAnimator {
            from: rootStack.height
            to: 0
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
    pushExit: Transition {}
    popEnter: Transition {}
    popExit: Transition {
        YAnimator {
            from: 0
            to: rootStack.height
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
    replaceEnter: Transition {}
    replaceExit: Transition {}
}
