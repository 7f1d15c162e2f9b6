import QtQuick
import QtQuick.Templates as T
import Vorlan

// A horizontal slider from 0 to 1 with an optional buffered part drawn behind the played one.
// The arrow keys move it by `stepSize` (the template's own handling, mirrored for right to
// left); a key press counts as a press, so a keyboard move ends like a drag.
T.Slider {
    id: slider

    property real buffered: 0
    property string label: ""

    from: 0
    to: 1
    stepSize: 0.02
    implicitWidth: 400
    implicitHeight: 28
    opacity: enabled ? 1 : 0.5
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true

    Accessible.role: Accessible.Slider
    Accessible.name: slider.label

    background: Item {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 6
        Rectangle {
            anchors.fill: parent
            radius: 3
            color: Theme.current.tokens.sliderTrack
        }
        Rectangle {
            objectName: "bufferedTrack"
            x: slider.mirrored ? parent.width - width : 0
            width: parent.width * Math.max(0, Math.min(1, slider.buffered))
            height: parent.height
            radius: 3
            color: Theme.current.tokens.accentTrack
        }
        Rectangle {
            x: slider.mirrored ? parent.width - width : 0
            width: slider.position * parent.width
            height: parent.height
            radius: 3
            color: Theme.current.palette.gold
        }
    }

    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.pressed ? 20 : 16
        height: width
        radius: width / 2
        color: Theme.current.palette.gold
        border.width: 3
        border.color: Theme.current.tokens.sliderHandleBorder
        visible: slider.enabled
        Behavior on width { NumberAnimation { duration: 120 } }

        FocusRing {
            shown: slider.visualFocus
            controlRadius: parent.radius
        }
    }
}
