import QtQuick
import Vorlan

// Where the reciter list is on its pages, with Previous and Next.
Rectangle {
    id: card

    property string showingLine: ""
    property string pageLine: ""
    property string previousText: ""
    property string nextText: ""
    property bool canPrevious: false
    property bool canNext: false
    signal previous()
    signal next()

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 32
    radius: Theme.radius.lgPlus
    color: Theme.current.tokens.cardFill
    border.width: 1
    border.color: Theme.current.palette.border

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: Theme.spacing.xsPlus
        VText {
            objectName: "showingLine"
            text: card.showingLine
            color: Theme.current.palette.text
            textStyle: TextStyle.Body
            font.weight: Font.Bold
        }
        VText {
            objectName: "pageLine"
            text: card.pageLine
            color: Theme.current.palette.text3
            textStyle: TextStyle.Caption
        }
        Item {
            width: 1
            height: 4
        }
        Row {
            width: parent.width
            spacing: Theme.spacing.smPlus
            VPillButton {
                objectName: "previousPageButton"
                width: (parent.width - parent.spacing) / 2
                tone: VPillButton.Surface
                iconName: "chevronLeft"
                text: card.previousText
                enabled: card.canPrevious
                opacity: enabled ? 1 : 0.45
                onClicked: card.previous()
            }
            VPillButton {
                objectName: "nextPageButton"
                width: (parent.width - parent.spacing) / 2
                iconName: "chevronRight"
                text: card.nextText
                enabled: card.canNext
                opacity: enabled ? 1 : 0.45
                restFill: Theme.current.palette.gold
                hoverFill: Theme.current.tokens.accentHover
                borderColor: Theme.current.palette.gold
                iconColor: Theme.current.tokens.onAccent
                textColor: Theme.current.tokens.onAccent
                onClicked: card.next()
            }
        }
    }
}
