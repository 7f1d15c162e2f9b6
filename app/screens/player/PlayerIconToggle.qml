import QtQuick
import Vorlan

// A square transport button: gold while active, dimmed while it cannot act.
Rectangle {
    id: toggle

    property string icon: ""
    property string label: ""
    property bool active: false
    signal activated()

    readonly property color accent: AppPalette.kGold
    readonly property color iconColor: !toggle.enabled ? Qt.rgba(AppPalette.kText3.r, AppPalette.kText3.g, AppPalette.kText3.b, 0.35)
                                       : toggle.active ? accent : AppPalette.kText2

    width: 52
    height: 52
    radius: 16
    color: toggle.active ? Qt.rgba(accent.r, accent.g, accent.b, 0.14)
                         : area.containsMouse && toggle.enabled ? AppPalette.kBg4 : AppPalette.kBg3
    border.width: 1
    border.color: toggle.active ? Qt.rgba(accent.r, accent.g, accent.b, 0.45) : AppPalette.kBorder

    Behavior on color { ColorAnimation { duration: 160 } }

    Accessible.role: Accessible.Button
    Accessible.name: toggle.label
    Accessible.checkable: true
    Accessible.checked: toggle.active
    Accessible.onPressAction: if (toggle.enabled) toggle.activated()

    PlayerIcon {
        anchors.centerIn: parent
        name: toggle.icon
        size: 24
        color: toggle.iconColor
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: toggle.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: toggle.activated()
    }
}
