pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// A time such as 12:05 with every digit in a cell of the same width, so it does not jitter.
// The item takes its place by the layout's direction; the digits read left to right in every
// language.
Item {
    id: tabular

    property string text: ""
    property color color: Theme.current.palette.text2
    property int textStyle: TextStyle.Small

    implicitWidth: cells.implicitWidth
    implicitHeight: cells.implicitHeight
    // Read as one text; its digit cells are not.
    Accessible.role: Accessible.StaticText
    Accessible.name: tabular.text

    TextMetrics {
        id: digit
        font: Theme.font(tabular.textStyle, Font.DemiBold)
        text: "0"
    }

    Row {
        id: cells
        LayoutMirroring.enabled: false

        // One cell per place: a new second changes the digits of the cells, not the cells.
        Repeater {
            model: tabular.text.length
            delegate: Text {
                required property int index
                readonly property string character: tabular.text.charAt(index)
                width: /[0-9]/.test(character) ? digit.advanceWidth : implicitWidth
                horizontalAlignment: Text.AlignHCenter
                text: character
                color: tabular.color
                font: digit.font
            }
        }
    }
}
