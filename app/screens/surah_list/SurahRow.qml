import QtQuick
import Vorlan

// One surah of the list: the number in a turned square, the names and facts, the Arabic name and a
// play button. A tap elsewhere on the row opens the surah.
VButton {
    id: row

    property int number: 0
    property string title: ""
    property string details: ""
    property string arabic: ""
    property string arabicFamily: ""
    property bool isMeccan: true
    property string badge: ""
    property string playText: ""

    signal opened()
    signal played()

    label: title + ", " + details
    radius: Theme.radius.lgPlus
    padding: Theme.spacing.md
    implicitHeight: 72
    onClicked: row.opened()

    background: Rectangle {
        radius: row.radius
        color: row.down ? Theme.current.palette.bg4 : (row.hovered ? Theme.current.tokens.cardFill
                                                                  : Theme.current.palette.bg2)
        border.width: 1
        border.color: Theme.current.palette.border
    }

    // qmllint disable deferred-property-id
    contentItem: Item {
        Rectangle {
            id: diamond
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacing.xsPlus
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            radius: 9
            rotation: 45
            color: "transparent"
            border.width: 1.5
            border.color: Theme.current.tokens.accentBorder
        }
        VText {
            anchors.centerIn: diamond
            text: row.number
            color: Theme.current.palette.gold
            textStyle: TextStyle.Small
            font.weight: Font.Bold
        }
        Column {
            anchors.left: diamond.right
            anchors.leftMargin: Theme.spacing.lgPlus
            anchors.right: arabicName.left
            anchors.rightMargin: Theme.spacing.smPlus
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing.xs
            VText {
                width: parent.width
                text: row.title
                elide: Text.ElideRight
                color: Theme.current.palette.text
                textStyle: TextStyle.Subtitle
            }
            Row {
                spacing: Theme.spacing.sm
                VText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.details
                    color: Theme.current.palette.text3
                    textStyle: TextStyle.Caption
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 12
                    height: 18
                    radius: 9
                    color: "transparent"
                    border.width: 1
                    border.color: row.isMeccan ? Theme.current.palette.meccan : Theme.current.palette.medinan
                    VText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: row.badge
                        color: row.isMeccan ? Theme.current.palette.meccan : Theme.current.palette.medinan
                        textStyle: TextStyle.Micro
                    }
                }
            }
        }
        VText {
            id: arabicName
            anchors.right: play.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            text: row.arabic
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            color: Theme.current.palette.text
            textStyle: TextStyle.TitleSmall
            face: TextStyle.Arabic
            arabicFamily: row.arabicFamily
        }
        VIconButton {
            id: play
            objectName: "surahPlay" + row.number
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            iconName: "play"
            iconSize: 18
            iconColor: Theme.current.palette.gold
            label: row.playText
            onClicked: row.played()
        }
    }
    // qmllint enable deferred-property-id
}
