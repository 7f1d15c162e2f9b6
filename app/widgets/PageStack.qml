import QtQuick

// A stack of pages in plain Qt Quick, so that the routed pages need not load the controls'
// templates at start. The top page shows and holds the focus, as it did in the controls' stack;
// the pages below stay made but hidden, out of the Tab chain and the screen reader's tree. A push
// or a pop moves the two pages with the stack's transitions: groups of animators without a target,
// which the stack aims at the page entering or leaving. A stack without a transition for one side
// leaves that page where it is.
FocusScope {
    id: stack

    enum Motion {
        Animated,
        Immediate
    }

    readonly property int depth: d.pages.length
    readonly property Item currentItem: d.pages.length > 0 ? d.pages[d.pages.length - 1] : null
    // True exactly while a transition runs.
    readonly property bool busy: d.moving
    readonly property bool mirrored: LayoutMirroring.enabled

    property Animation pushEnter: null
    property Animation pushExit: null
    property Animation popEnter: null
    property Animation popExit: null

    Accessible.role: Accessible.LayeredPane

    // Makes a page from a component or an address, with its initial properties, and shows it on top.
    function push(target, properties, motion) {
        d.finish()
        const component = typeof target.createObject === "function" ? target : Qt.createComponent(target)
        if (component.status !== Component.Ready) {
            console.warn("PageStack: cannot make", target, component.errorString())
            return null
        }
        const page = component.createObject(stack, Object.assign({ "width": stack.width, "height": stack.height }, properties))
        if (!page) {
            console.warn("PageStack: cannot make", target)
            return null
        }
        page.width = Qt.binding(() => stack.width)
        page.height = Qt.binding(() => stack.height)
        const below = stack.currentItem
        d.pages = d.pages.concat([page])
        d.show(page, stack.pushEnter, below, stack.pushExit, false, motion !== PageStack.Immediate)
        return page
    }

    // Back to `page`, or one page back without it; the pages above it go.
    function pop(page) {
        d.finish()
        const to = page ? d.pages.indexOf(page) : d.pages.length - 2
        if (to < 0 || to >= d.pages.length - 1)
            return
        const top = stack.currentItem
        const between = d.pages.slice(to + 1, d.pages.length - 1)
        d.pages = d.pages.slice(0, to + 1)
        between.forEach(d.drop)
        d.show(d.pages[to], stack.popEnter, top, stack.popExit, true, true)
    }

    // Every page goes at once.
    function clear() {
        d.finish()
        const pages = d.pages
        d.pages = []
        pages.forEach(d.drop)
    }

    // The page at `index`, bottom first, or null.
    function get(index) {
        return index >= 0 && index < d.pages.length ? d.pages[index] : null
    }

    QtObject {
        id: d

        property var pages: []
        property bool moving: false
        property Item entering: null
        property Item leaving: null
        property bool leavingPopped: false
        property Animation enterMotion: null
        property Animation leaveMotion: null

        function drop(page) {
            page.visible = false
            page.destroy()
        }

        function aim(motion, page) {
            for (let i = 0; i < motion.animations.length; ++i)
                motion.animations[i].target = page
        }

        function show(page, enterMotion, below, leaveMotion, popped, animated) {
            page.x = 0
            page.y = 0
            page.visible = true
            page.focus = true
            const enter = animated ? enterMotion : null
            const leave = animated && below ? leaveMotion : null
            if (!enter && !leave) {
                d.settleLeaving(below, popped)
                return
            }
            d.entering = page
            d.leaving = below
            d.leavingPopped = popped
            d.enterMotion = enter
            d.leaveMotion = leave
            d.moving = true
            if (enter) {
                d.aim(enter, page)
                enter.start()
            }
            if (leave) {
                d.aim(leave, below)
                leave.start()
            }
            d.settle()
        }

        function settleLeaving(page, popped) {
            if (!page)
                return
            if (popped)
                d.drop(page)
            else
                page.visible = false
        }

        // Ends the transition once both its motions have stopped, or at once when `now`.
        function settle(now) {
            if (!d.moving)
                return
            if (!now && ((d.enterMotion && d.enterMotion.running) || (d.leaveMotion && d.leaveMotion.running)))
                return
            const entering = d.entering
            const leaving = d.leaving
            const popped = d.leavingPopped
            d.entering = null
            d.leaving = null
            d.enterMotion = null
            d.leaveMotion = null
            if (entering) {
                entering.x = 0
                entering.y = 0
            }
            d.settleLeaving(leaving, popped)
            d.moving = false
        }

        // A new change ends the running transition where it would have ended.
        function finish() {
            if (!d.moving)
                return
            if (d.enterMotion)
                d.enterMotion.complete()
            if (d.leaveMotion)
                d.leaveMotion.complete()
            d.settle(true)
        }
    }

    Connections {
        target: d.enterMotion
        function onRunningChanged() {
            d.settle()
        }
    }
    Connections {
        target: d.leaveMotion
        function onRunningChanged() {
            d.settle()
        }
    }

    // Presses and wheel turns wait while pages move, as they did under the controls' stack: a
    // click then would land on a page sliding away.
    MouseArea {
        anchors.fill: parent
        z: 1
        visible: stack.busy
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
}
