import QtQuick
import Vorlan

// One way to donate: the mark, the title with its network chip, and the value, which a tap
// copies (or, for a payment page, copies and opens) when the state says it can.
Rectangle {
    id: card

    property string logo: ""
    property string heading: ""
    property string networkLabel: ""
    property string value: ""
    property bool tappable: false
    property bool opensLink: false

    signal tapped()

    implicitHeight: column.implicitHeight + 28
    radius: Theme.radius.lg
    color: Theme.current.palette.bg4
    border.width: 1
    border.color: Theme.current.palette.border

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: Theme.spacing.md

        Row {
            width: parent.width
            spacing: Theme.spacing.md
            DonationProviderMark {
                logo: card.logo
            }
            Column {
                width: parent.width - 50
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacing.xs
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.heading
                    textFormat: Text.PlainText
                    color: Theme.current.palette.text
                    textStyle: TextStyle.Lead
                }
                Rectangle {
                    visible: card.networkLabel !== ""
                    width: chip.implicitWidth + 14
                    height: 20
                    radius: 10
                    color: Theme.current.tokens.accentSoft
                    VText {
                        id: chip
                        anchors.centerIn: parent
                        text: card.networkLabel
                        color: Theme.current.palette.gold
                        textStyle: TextStyle.Micro
                    }
                }
            }
        }

        VButton {
            id: valueRow
            objectName: card.objectName + "_value"
            visible: card.value !== "" && card.tappable
            width: parent.width
            implicitHeight: valueText.implicitHeight + 24
            label: card.value
            radius: Theme.radius.md
            onClicked: card.tapped()
            background: Rectangle {
                radius: valueRow.radius
                color: valueRow.down ? Theme.current.tokens.accentPressed
                                     : (valueRow.hovered ? Theme.current.tokens.accentSoft : Theme.current.palette.bg3)
                border.width: 1
                border.color: Theme.current.tokens.accentBorder
            }
            // qmllint disable deferred-property-id
            contentItem: Item {
                VText {
                    id: valueText
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 56
                    wrapMode: Text.Wrap
                    text: card.value
                    textFormat: Text.PlainText
                    color: Theme.current.palette.text
                    textStyle: TextStyle.Body
                    lineHeight: 1.25
                }
                VIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacing.md
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.opensLink ? "openInNew" : "copy"
                    size: 18
                    color: Theme.current.palette.gold
                }
            }
            // qmllint enable deferred-property-id
        }

        VText {
            visible: card.value !== "" && !card.tappable
            width: parent.width
            wrapMode: Text.Wrap
            text: card.value
            textFormat: Text.PlainText
            color: Theme.current.palette.text2
            textStyle: TextStyle.Body
            lineHeight: 1.25
        }
    }
}
