import QtQuick
import Vorlan

// A card with an accent tile, an eyebrow, a title and two lines of body, and an arrow out.
VButton {
    id: card

    property string eyebrow: ""
    property string title: ""
    property string body: ""
    property string iconName: ""
    property color accent: Theme.current.home.reflectionAccent
    property color tint: Theme.current.home.reflectionTint
    property color titleColor: Theme.current.home.reflectionTitle
    property color bodyColor: Theme.current.home.reflectionBody

    label: title + ", " + body
    radius: Theme.radius.xlPlus
    padding: Theme.spacing.lg
    implicitHeight: Math.max(96, implicitContentHeight + topPadding + bottomPadding)

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: card.radius
            color: Theme.current.home.reflectionShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: card.radius
            border.width: 1
            border.color: Theme.current.home.reflectionBorder
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.current.home.reflectionStart }
                GradientStop { position: 1; color: Theme.current.home.reflectionEnd }
            }
        }
    }

    // qmllint disable deferred-property-id

    contentItem: Item {
        implicitHeight: Math.max(52, column.implicitHeight)

        Rectangle {
            id: tile
            objectName: "cardBadge"
            anchors.left: parent.left
            width: 52
            height: 52
            radius: Theme.radius.lg
            anchors.verticalCenter: parent.verticalCenter
            color: card.tint
            VIcon {
                anchors.centerIn: parent
                name: card.iconName
                size: 26
                color: card.accent
            }
        }
        // Set alignments mirror with the layout, so texts start at the badge in either script.
        Column {
            id: column
            anchors.left: tile.right
            anchors.leftMargin: Theme.spacing.mdPlus
            anchors.right: arrow.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing.xxs
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: card.eyebrow
                color: card.accent
                elide: Text.ElideRight
                textStyle: TextStyle.Tag
                face: TextStyle.Card
                font.letterSpacing: 1.1
                font.capitalization: Font.AllUppercase
            }
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: card.title
                color: card.titleColor
                elide: Text.ElideRight
                textStyle: TextStyle.Title
                face: TextStyle.Card
                font.weight: Font.ExtraBold
            }
            VText {
                objectName: "insightBody"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: card.body
                color: card.bodyColor
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textStyle: TextStyle.Small
                face: TextStyle.Card
            }
        }
        Rectangle {
            id: arrow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            radius: 11
            color: card.tint
            VIcon {
                anchors.centerIn: parent
                name: "arrowUpRight"
                size: 18
                color: card.accent
            }
        }
    }
}
