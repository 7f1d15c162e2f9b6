import QtQuick
import QtQuick.Templates as T
import Vorlan

// The sheets' and lists' search field: filled, a leading search icon, a muted hint and a rounded
// border that takes the accent while the field has focus.
T.TextField {
    id: field

    property string hint: ""

    activeFocusOnTab: true
    implicitWidth: 280
    implicitHeight: 48
    leftPadding: 44
    rightPadding: Theme.spacing.mdPlus
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.current.palette.text
    selectionColor: Theme.current.textSelection.selectionColor
    selectedTextColor: Theme.current.palette.text
    placeholderText: hint
    placeholderTextColor: Theme.current.textField.hintColor
    font: Theme.font(TextStyle.Body)

    Accessible.role: Accessible.EditableText
    Accessible.name: field.hint

    background: Rectangle {
        radius: Theme.radius.mdPlus
        color: Theme.current.textField.fillColor
        border.width: field.activeFocus ? 1.6 : 1
        border.color: field.activeFocus ? Theme.current.palette.gold : Theme.current.palette.border

        VIcon {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: Theme.current.palette.text3
        }
    }
}
