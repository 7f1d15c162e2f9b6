import QtQuick
import Vorlan

// The header's quick-actions button. Its state, and with it the captcha token the request form
// keeps, lives exactly as long as the button; its menu and both sheets hang off it.
VButton {
    id: control

    property real size: 46
    property real iconSize: 20
    readonly property alias quickState: qs

    signal message(string text)

    label: qs.texts.tooltip
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    onClicked: qs.openMenu()

    QuickActionsState {
        id: qs
        window: control.Window.window
        onMessage: text => control.message(text)
    }

    background: Rectangle {
        radius: control.radius
        color: control.down ? Theme.current.tokens.accentPressed
                            : (control.hovered ? Theme.current.tokens.accentHover : Theme.current.tokens.quickActionFill)
        border.width: 1
        border.color: Theme.current.tokens.quickActionRing
    }

    contentItem: Item {
        VIcon {
            anchors.centerIn: parent
            name: "tune"
            size: control.iconSize
            color: Theme.current.palette.gold
        }
    }

    HoverTip {
        text: qs.texts.tooltip
    }

    LazySheet {
        presenter: qs.presenter
        sheetName: "quickActions"
        sheet: Qt.resolvedUrl("QuickActionsMenu.qml")
        properties: ({ "quick": qs })
    }
    LazySheet {
        presenter: qs.presenter
        sheetName: "reciterRequest"
        sheet: Qt.resolvedUrl("ReciterRequestSheet.qml")
        properties: ({ "quick": qs })
    }
    LazySheet {
        presenter: qs.presenter
        sheetName: "donation"
        sheet: Qt.resolvedUrl("DonationSheet.qml")
        properties: ({ "quick": qs })
    }
}
