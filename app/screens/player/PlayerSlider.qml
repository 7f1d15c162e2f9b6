import QtQuick
import QtQuick.Templates as T
import Vorlan

// The position slider with the buffered part drawn behind the played part.
T.Slider {
    id: slider

    property real buffered: 0

    from: 0
    to: 1
    implicitWidth: 400
    implicitHeight: 28
    opacity: enabled ? 1 : 0.5

    background: Item {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 6
        Rectangle {
            anchors.fill: parent
            radius: 3
            color: Theme.isLight ? Qt.rgba(0, 0, 0, 0.08) : Qt.rgba(1, 1, 1, 0.1)
        }
        Rectangle {
            objectName: "bufferedTrack"
            width: parent.width * Math.max(0, Math.min(1, slider.buffered))
            height: parent.height
            radius: 3
            color: Qt.rgba(AppPalette.kGold.r, AppPalette.kGold.g, AppPalette.kGold.b, 0.25)
        }
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 3
            color: AppPalette.kGold
        }
    }

    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.pressed ? 20 : 16
        height: width
        radius: width / 2
        color: AppPalette.kGold
        border.width: 3
        border.color: Theme.isLight ? "white" : "#1B1B27"
        visible: slider.enabled
        Behavior on width { NumberAnimation { duration: 120 } }
    }
}
