import QtQuick
import Vorlan

// One choice in a sheet's list: the title with an optional tag pill, the subtitle below and a
// short trailing text, tinted with the accent when it is the current choice.
VButton {
    id: tile

    property string title: ""
    property string subtitle: ""
    property string trailing: ""
    property string tag: ""
    property bool selected: false

    label: subtitle === "" ? title : title + ", " + subtitle
    toggles: true
    active: selected
    radius: Theme.radius.lg
    padding: Theme.spacing.mdPlus
    leftPadding: Theme.spacing.lg
    rightPadding: Theme.spacing.lg
    implicitHeight: Math.max(58, implicitContentHeight + topPadding + bottomPadding)

    background: Rectangle {
        radius: tile.radius
        color: tile.selected ? Theme.current.tokens.accentFaint
                             : (tile.down ? Theme.current.palette.bg4
                                          : (tile.hovered ? Theme.current.tokens.cardFill : Theme.current.palette.bg3))
        border.width: 1
        border.color: tile.selected ? Theme.current.tokens.accentBorder : Theme.current.palette.border
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        implicitHeight: textColumn.implicitHeight

        Column {
            id: textColumn
            anchors.left: parent.left
            anchors.right: trailingText.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Row {
                width: parent.width
                spacing: Theme.spacing.sm
                VText {
                    id: titleText
                    width: Math.min(implicitWidth, parent.width - (tagPill.visible ? tagPill.width + 8 : 0))
                    elide: Text.ElideRight
                    text: tile.title
                    color: Theme.current.palette.text
                    textStyle: TextStyle.Body
                    font.weight: Font.Bold
                }
                Rectangle {
                    id: tagPill
                    visible: tile.tag !== ""
                    anchors.verticalCenter: titleText.verticalCenter
                    width: tagText.implicitWidth + 14
                    height: tagText.implicitHeight + 4
                    radius: height / 2
                    color: Theme.current.tokens.accentSoft
                    VText {
                        id: tagText
                        anchors.centerIn: parent
                        text: tile.tag
                        color: Theme.current.palette.gold
                        textStyle: TextStyle.Micro
                    }
                }
            }
            VText {
                width: parent.width
                visible: text !== ""
                elide: Text.ElideRight
                text: tile.subtitle
                color: Theme.current.palette.text2
                textStyle: TextStyle.Caption
            }
        }

        VText {
            id: trailingText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: tile.trailing
            color: tile.selected ? Theme.current.palette.gold : Theme.current.palette.text3
            textStyle: TextStyle.Tag
        }
    }
}
