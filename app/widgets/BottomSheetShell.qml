pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorlan

// The modal panel every sheet slides up in: a grab handle, the title and subtitle, then the
// content, which fills the rest. It opens while its presenter shows `sheetName` and closes
// without a pick on Escape, a click outside or a downward drag of its top.
T.Popup {
    id: shell

    property SheetPresenter presenter: null
    property string sheetName: ""
    property string title: ""
    property string subtitle: ""
    // The share of the window's height the panel takes.
    property real heightShare: 0.84
    property bool draggable: true
    property real maximumWidth: 680
    property color fill: Theme.current.palette.bg2
    default property alias content: body.data

    readonly property bool wanted: presenter !== null && sheetName !== "" && presenter.sheet === sheetName
    readonly property real hostWidth: parent ? parent.width : 800
    readonly property real hostHeight: parent ? parent.height : 600
    property real dragOffset: 0

    parent: T.Overlay.overlay
    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()
    // The control that had the focus gets it back when the sheet has gone, with its ring if it
    // showed one; the popup alone would leave it to the window.
    property Item returnFocus: null
    readonly property var hostWindow: parent ? parent.Window.window : null
    property bool returnFocusShown: false
    // The presenter asks for its next sheet only once this one is off the screen.
    onAboutToShow: {
        returnFocus = hostWindow ? hostWindow.activeFocusItem : null
        returnFocusShown = returnFocus !== null && returnFocus.visualFocus === true
        if (presenter !== null)
            presenter.setDrawn(sheetName, true)
    }
    onClosed: {
        dragOffset = 0
        if (presenter !== null && presenter.sheet === sheetName)
            presenter.dismiss()
        if (presenter !== null)
            presenter.setDrawn(sheetName, false)
        const now = hostWindow ? hostWindow.activeFocusItem : null
        if (returnFocus !== null && returnFocus.visible && (now === null || now === hostWindow.contentItem))
            returnFocus.forceActiveFocus(returnFocusShown ? Qt.TabFocusReason : Qt.OtherFocusReason)
        returnFocus = null
    }
    Component.onDestruction: if (presenter !== null) presenter.setDrawn(sheetName, false)
    // Keyboard users land on the first control of the content.
    onOpened: {
        // The enter animation left y fixed; a sheet sized to content that is still growing
        // must keep its foot on the window's bottom.
        shell.y = Qt.binding(() => shell.hostHeight - shell.height + shell.dragOffset)
        const first = body.nextItemInFocusChain(true)
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(maximumWidth, hostWidth)
    height: Math.round(hostHeight * heightShare)
    x: (hostWidth - width) / 2
    y: hostHeight - height + dragOffset
    padding: 0

    T.Overlay.modal: Rectangle {
        color: Theme.current.tokens.scrim
    }

    enter: Transition {
        NumberAnimation { property: "y"; from: shell.hostHeight; to: shell.hostHeight - shell.height; duration: 260; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; from: shell.y; to: shell.hostHeight; duration: 200; easing.type: Easing.InCubic }
    }

    Behavior on dragOffset {
        enabled: !grab.active
        NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
    }

    background: Item {
        // Rounded at the top only: the lower corners run past the bottom edge.
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + Theme.current.bottomSheet.topRadius
            radius: Theme.current.bottomSheet.topRadius
            color: shell.fill
            border.width: 1
            border.color: Theme.current.palette.border
        }
    }

    // Declared as a list: the default property is the caller's content. The panel hangs off the
    // window's overlay, outside the app's mirrored root, so it mirrors by the app's language itself.
    contentData: [
        Item {
            id: header
            width: parent.width
            height: headerColumn.implicitHeight + 28
            LayoutMirroring.enabled: L10n.rightToLeft
            LayoutMirroring.childrenInherit: true

            DragHandler {
                id: grab
                enabled: shell.draggable
                target: null
                xAxis.enabled: false
                onTranslationChanged: shell.dragOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (shell.dragOffset > Math.min(120, shell.height / 4))
                        shell.close()
                    else
                        shell.dragOffset = 0
                }
            }

            Column {
                id: headerColumn
                y: 10
                x: 20
                width: parent.width - 40
                spacing: Theme.spacing.xsPlus

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 44
                    height: 4
                    radius: 2
                    color: Theme.current.palette.text3
                    opacity: 0.6
                }
                Item { width: 1; height: 6 }
                VText {
                    heading: true
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: shell.title
                    visible: text !== ""
                    color: Theme.current.palette.text
                    textStyle: TextStyle.Title
                    font.weight: Font.ExtraBold
                }
                VText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: shell.subtitle
                    visible: text !== ""
                    color: Theme.current.palette.text2
                    textStyle: TextStyle.Caption
                }
            }
        },
        Item {
            id: body
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: Theme.spacing.lg
            anchors.rightMargin: Theme.spacing.lg
            anchors.bottomMargin: Theme.spacing.lg
            LayoutMirroring.enabled: L10n.rightToLeft
            LayoutMirroring.childrenInherit: true
        }
    ]
}
