import QtQuick
import Vorlan

// One surah: its number, names, meaning and verse count with the revelation badge, and a play
// button. The row opens the surah; the button plays it.
VButton {
    id: tile

    property int number: 0
    property string nameEn: ""
    property string meta: ""
    property string arabicName: ""
    property bool meccan: false
    property string badge: ""
    property string playLabel: ""
    signal play()

    label: nameEn + ", " + meta
    radius: Theme.radius.lg
    padding: Theme.spacing.md
    implicitHeight: 72

    background: Rectangle {
        radius: tile.radius
        color: tile.down ? Theme.current.palette.bg4 : (tile.hovered ? Theme.current.palette.bg3 : Theme.current.palette.bg2)
        border.width: 1
        border.color: Theme.current.palette.border
    }

    // qmllint disable deferred-property-id

    contentItem: Item {
        Rectangle {
            id: numberBox
            objectName: "cardBadge"
            anchors.left: parent.left
            width: 42
            height: 42
            radius: Theme.radius.md
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.current.tokens.accentFaint
            border.width: 1
            border.color: Theme.current.tokens.accentBorder
            VText {
                anchors.centerIn: parent
                text: tile.number
                color: Theme.current.palette.gold
                textStyle: TextStyle.Body
                font.weight: Font.Bold
            }
        }
        // Set alignments mirror with the layout, so texts start at the badge in either script.
        Column {
            anchors.left: numberBox.right
            anchors.leftMargin: Theme.spacing.md
            anchors.right: arabic.left
            anchors.rightMargin: Theme.spacing.smPlus
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: tile.nameEn
                color: Theme.current.palette.text
                elide: Text.ElideRight
                textStyle: TextStyle.Lead
                font.weight: Font.DemiBold
            }
            Row {
                spacing: Theme.spacing.sm
                width: parent.width
                VText {
                    width: Math.min(implicitWidth, parent.width - badgeBox.width - 8)
                    anchors.verticalCenter: parent.verticalCenter
                    text: tile.meta
                    color: Theme.current.palette.text2
                    elide: Text.ElideRight
                    textStyle: TextStyle.Caption
                }
                Rectangle {
                    id: badgeBox
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 12
                    height: 18
                    radius: 9
                    color: tile.meccan ? Theme.current.home.meccanFill : Theme.current.home.medinanFill
                    VText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: tile.badge
                        color: tile.meccan ? Theme.current.palette.meccan : Theme.current.palette.medinan
                        textStyle: TextStyle.Micro
                    }
                }
            }
        }
        VText {
            id: arabic
            anchors.right: playButton.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            text: tile.arabicName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            color: Theme.current.palette.gold
            textStyle: TextStyle.Title
            face: TextStyle.Arabic
        }
        VIconButton {
            id: playButton
            objectName: "playSurah_" + tile.number
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 18
            iconName: "play"
            iconSize: 16
            iconColor: Theme.current.palette.gold
            label: tile.playLabel + " " + tile.nameEn
            onClicked: tile.play()
        }
    }
}
