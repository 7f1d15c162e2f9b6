import QtQuick
import Vorlan

// One surah group: its badge, title and recitations; only the play button reacts.
Rectangle {
    id: tile

    property string badge: ""
    property string title: ""
    property string subtitle: ""
    property string playLabel: ""
    signal play()

    implicitWidth: 320
    implicitHeight: Math.max(72, texts.implicitHeight + 28)
    radius: Theme.radius.lgPlus
    color: Theme.current.tokens.cardFill
    border.width: 1
    border.color: Theme.current.palette.border

    Rectangle {
        id: badgeBox
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacing.mdPlus
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: Theme.radius.md
        color: Theme.current.tokens.accentFaint
        VText {
            anchors.centerIn: parent
            text: tile.badge
            color: Theme.current.palette.gold
            textStyle: TextStyle.Lead
        }
    }
    Column {
        id: texts
        anchors.left: badgeBox.right
        anchors.leftMargin: Theme.spacing.md
        anchors.right: playButton.left
        anchors.rightMargin: Theme.spacing.md
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        VText {
            width: parent.width
            text: tile.title
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            color: Theme.current.palette.text
            textStyle: TextStyle.Lead
        }
        VText {
            width: parent.width
            text: tile.subtitle
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            textFormat: Text.PlainText
            color: Theme.current.palette.text2
            textStyle: TextStyle.Caption
        }
    }
    VIconButton {
        id: playButton
        objectName: "playGroupButton"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing.mdPlus
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        iconName: "play"
        iconSize: 22
        label: tile.playLabel
        fill: Theme.current.palette.gold
        hoverFill: Theme.current.tokens.accentHover
        borderColor: Theme.current.palette.gold
        iconColor: Theme.current.tokens.onAccent
        onClicked: tile.play()
    }
}
