import QtQuick
import QtQuick.Templates as T
import Vorlan

// One field of the request form: its label, a one-line or a taller input, and the validator's
// message under it. The form state keeps the text; `edited` hands each change over.
Column {
    id: field

    property string label: ""
    property int maxLength: 160
    property int lines: 1
    property int hints: Qt.ImhNone
    property string error: ""
    readonly property bool multiline: lines > 1
    readonly property Item input: multiline ? area : line

    signal edited(string text)

    spacing: Theme.spacing.xsPlus

    // Puts back what the state kept of an edit.
    function setText(text) {
        if (area.text !== text && field.multiline)
            area.text = text
        if (line.text !== text && !field.multiline)
            line.text = text
    }

    VText {
        text: field.label
        color: Theme.current.textField.labelColor
        textStyle: TextStyle.Small
        font.weight: Font.DemiBold
    }

    Rectangle {
        width: parent.width
        height: field.multiline ? 4 * 20 + 26 : 48
        radius: Theme.radius.mdPlus
        color: Theme.current.textField.fillColor
        border.width: field.input.activeFocus ? 1.6 : 1
        border.color: field.error !== "" ? Theme.current.tokens.errorBorder
                                          : (field.input.activeFocus ? Theme.current.palette.gold : Theme.current.palette.border)

        T.TextField {
            id: line
            objectName: field.objectName + "_input"
            visible: !field.multiline
            anchors.fill: parent
            leftPadding: Theme.spacing.mdPlus
            rightPadding: Theme.spacing.mdPlus
            verticalAlignment: TextInput.AlignVCenter
            activeFocusOnTab: true
            maximumLength: field.maxLength
            inputMethodHints: field.hints
            color: Theme.current.palette.text
            selectionColor: Theme.current.textSelection.selectionColor
            selectedTextColor: Theme.current.palette.text
            font: Theme.font(TextStyle.Body)
            Accessible.role: Accessible.EditableText
            Accessible.name: field.label
            onTextChanged: if (!field.multiline) field.edited(text)
        }

        Flickable {
            id: areaScroll
            visible: field.multiline
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            contentWidth: width
            contentHeight: area.implicitHeight
            flickableDirection: Flickable.VerticalFlick

            T.TextArea {
                id: area
                objectName: field.objectName + "_area"
                width: areaScroll.width
                leftPadding: 13
                rightPadding: 13
                topPadding: Theme.spacing.md
                bottomPadding: Theme.spacing.md
                wrapMode: TextEdit.Wrap
                activeFocusOnTab: true
                inputMethodHints: field.hints
                color: Theme.current.palette.text
                selectionColor: Theme.current.textSelection.selectionColor
                selectedTextColor: Theme.current.palette.text
                font: Theme.font(TextStyle.Body)
                Accessible.role: Accessible.EditableText
                Accessible.name: field.label
                // Tab moves on, as in every other field.
                Keys.onTabPressed: event => {
                    event.accepted = true
                    area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                }
                Keys.onBacktabPressed: event => {
                    event.accepted = true
                    area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                }
                onTextChanged: if (field.multiline) field.edited(text)
                onCursorRectangleChanged: {
                    if (cursorRectangle.y < areaScroll.contentY)
                        areaScroll.contentY = cursorRectangle.y
                    else if (cursorRectangle.y + cursorRectangle.height > areaScroll.contentY + areaScroll.height)
                        areaScroll.contentY = cursorRectangle.y + cursorRectangle.height - areaScroll.height
                }
            }
        }
    }

    VText {
        objectName: field.objectName + "_error"
        visible: field.error !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: field.error
        color: Theme.current.tokens.errorText
        textStyle: TextStyle.Caption
    }
}
