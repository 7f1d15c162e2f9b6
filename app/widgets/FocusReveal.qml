import QtQuick

// Keeps the keyboard's focus in view: when focus moves to an item inside `flickable` that lies
// (partly) outside its visible part, the flickable scrolls just enough to show it with `margin`
// to spare, in either direction it can scroll.
QtObject {
    id: reveal

    required property Flickable flickable
    property real margin: 16

    readonly property Connections watcher: Connections {
        target: reveal.flickable ? reveal.flickable.Window.window : null
        function onActiveFocusItemChanged() {
            reveal.show(reveal.flickable.Window.activeFocusItem)
        }
    }

    function scrolled(start, length, viewStart, viewLength, origin, contentLength) {
        let to = viewStart
        if (start - margin < viewStart)
            to = start - margin
        else if (start + length + margin > viewStart + viewLength)
            to = start + length + margin - viewLength
        return Math.max(origin, Math.min(to, origin + contentLength - viewLength))
    }

    function show(item) {
        const content = flickable.contentItem
        let ancestor = item
        while (ancestor && ancestor !== content)
            ancestor = ancestor.parent
        if (!ancestor)
            return
        const box = item.mapToItem(content, 0, 0, item.width, item.height)
        const length = flickable.topMargin + flickable.contentHeight + flickable.bottomMargin
        if (length > flickable.height)
            flickable.contentY = scrolled(box.y, box.height, flickable.contentY, flickable.height,
                                          flickable.originY - flickable.topMargin,
                                          length)
        if (flickable.contentWidth > flickable.width)
            flickable.contentX = scrolled(box.x, box.width, flickable.contentX, flickable.width,
                                          flickable.originX, flickable.contentWidth)
    }
}
