pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorlan

// The kit's drop-down field: a list of {label, value} choices. It takes focus on Tab, opens on
// Space, Enter or Return, draws the focus ring and names itself with `hint`. `chosen` reports the
// index the user picked; what is shown selected stays the model's `currentIndex`.
T.ComboBox {
    id: control

    property string hint: ""
    signal chosen(int index)

    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    textRole: "label"
    valueRole: "value"
    implicitWidth: 320
    implicitHeight: 56
    leftPadding: Theme.spacing.lg
    rightPadding: 44
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    hoverEnabled: true
    font: Theme.font(TextStyle.Body)

    Accessible.role: Accessible.ComboBox
    Accessible.name: control.hint
    Accessible.description: control.displayText

    onActivated: index => control.chosen(index)
    Keys.onReturnPressed: event => control.openFromKey(event)
    Keys.onEnterPressed: event => control.openFromKey(event)

    function openFromKey(event) {
        if (control.popup.opened)
            return
        event.accepted = true
        control.popup.open()
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: Theme.radius.mdPlus
        color: control.hovered ? control.colors.bg3 : control.colors.bg2
        border.width: control.activeFocus || control.popup.opened ? 1.6 : 1
        border.color: control.activeFocus || control.popup.opened ? control.colors.gold : control.colors.border
        FocusRing {
            shown: control.visualFocus
            controlRadius: Theme.radius.mdPlus
        }
    }

    contentItem: Column {
        spacing: Theme.spacing.xxs
        VText {
            width: parent.width
            text: control.hint
            color: control.colors.text3
            textStyle: TextStyle.Tag
            font.weight: Font.DemiBold
        }
        VText {
            objectName: "countryDropdownText"
            width: parent.width
            text: control.displayText
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: control.colors.text
            font: control.font
        }
    }

    indicator: VIcon {
        x: control.width - width - 14
        y: (control.height - height) / 2
        name: "chevronDown"
        size: 20
        color: control.colors.text2
    }

    delegate: T.ItemDelegate {
        id: option
        required property int index
        required property string label
        width: ListView.view ? ListView.view.width : 0
        implicitHeight: 44
        leftPadding: Theme.spacing.lg
        rightPadding: Theme.spacing.lg
        highlighted: control.highlightedIndex === index
        Accessible.name: option.label
        contentItem: VText {
            text: option.label
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            color: option.index === control.currentIndex ? control.colors.gold : control.colors.text
            textStyle: TextStyle.Body
            font.weight: option.index === control.currentIndex ? Font.Bold : Font.Normal
        }
        background: Rectangle {
            color: option.highlighted || option.hovered ? control.tokens.accentSoft : "transparent"
        }
    }

    popup: T.Popup {
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + 12, 360)
        padding: Theme.spacing.xsPlus
        contentItem: ListView {
            Accessible.role: Accessible.List
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }
        background: Rectangle {
            radius: Theme.radius.mdPlus
            color: control.colors.bg2
            border.width: 1
            border.color: control.colors.border
        }
    }
}
