import QtQuick
import Vorlan

// The active reciter on a card; a tap opens the picker.
VButton {
    id: banner
    objectName: "reciterBanner"

    property var reciter: null
    property string caption: ""

    label: caption + ": " + (reciter ? reciter.name : "")
    radius: Theme.radius.xl
    padding: Theme.spacing.mdPlus
    implicitHeight: Math.max(76, implicitContentHeight + topPadding + bottomPadding)

    background: Rectangle {
        radius: banner.radius
        color: banner.down ? Theme.current.palette.bg4 : Theme.current.palette.bg3
        border.width: 1
        border.color: Theme.current.home.bannerBorder
    }

    // qmllint disable deferred-property-id

    contentItem: Item {
        implicitHeight: Math.max(48, texts.implicitHeight)

        Rectangle {
            id: badge
            objectName: "cardBadge"
            anchors.left: parent.left
            width: 48
            height: 48
            radius: 24
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.current.tokens.accentSoft
            VText {
                anchors.centerIn: parent
                text: banner.reciter ? banner.reciter.flag : ""
                textStyle: TextStyle.TitleLarge
                face: TextStyle.Emoji
            }
        }
        // Set alignments mirror with the layout, so texts start at the badge in either script.
        Column {
            id: texts
            anchors.left: badge.right
            anchors.leftMargin: Theme.spacing.md
            anchors.right: swapIcon.left
            anchors.rightMargin: Theme.spacing.smPlus
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing.xxs
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: banner.caption
                color: Theme.current.palette.gold
                textStyle: TextStyle.Tag
                font.letterSpacing: 0.6
                elide: Text.ElideRight
            }
            VText {
                objectName: "bannerName"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: banner.reciter ? banner.reciter.name : ""
                color: Theme.current.palette.text
                textStyle: TextStyle.Subtitle
                elide: Text.ElideRight
            }
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: banner.reciter ? banner.reciter.metaLine : ""
                color: Theme.current.palette.text2
                textStyle: TextStyle.Caption
                elide: Text.ElideRight
            }
        }
        VIcon {
            id: swapIcon
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "swap"
            size: 22
            color: Theme.current.palette.gold
        }
    }
}
