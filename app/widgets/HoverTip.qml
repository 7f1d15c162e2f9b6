import QtQuick
import Vorlan

// The tooltip of the button it is placed in, shown after the pointer has rested on it. Qt Quick
// Controls and its style load with the first hover, not with the first screen.
Loader {
    id: tip

    property string text: ""
    property int delay: 500
    readonly property ButtonBase control: parent as ButtonBase
    readonly property bool wanted: control !== null && control.hovered && text !== ""

    active: false
    onWantedChanged: if (wanted) active = true
    source: Qt.resolvedUrl("HoverTipPopup.qml")

    Binding {
        target: tip.item
        property: "parent"
        value: tip.control
        when: tip.item !== null
    }
    Binding {
        target: tip.item
        property: "text"
        value: tip.text
        when: tip.item !== null
    }
    Binding {
        target: tip.item
        property: "delay"
        value: tip.delay
        when: tip.item !== null
    }
    Binding {
        target: tip.item
        property: "visible"
        value: tip.wanted
        when: tip.item !== null
    }
}
