import QtQuick
import Vorlan

// The surah's header card: back, the "Surah <n>" pill, the names and the Basmala line (empty: none).
Rectangle {
    id: card

    property string pill: ""
    property string arabicName: ""
    property string arabicFamily: ""
    property string nameEn: ""
    property string nameTr: ""
    property string basmala: ""
    property string backLabel: ""

    signal back()

    implicitHeight: column.implicitHeight + 36
    radius: Theme.radius.xxl
    color: Theme.current.palette.bg2
    border.width: 1
    border.color: Theme.current.palette.border

    Column {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: Theme.spacing.xsPlus

        Item {
            width: parent.width
            height: 42
            // Back at the start and the pill at the end, both mirrored by their anchors; the
            // arrow points back, which is to the right when mirrored.
            VIconButton {
                id: back
                objectName: "surahBack"
                anchors.left: parent.left
                width: 42
                height: 42
                iconName: back.mirrored ? "arrowRight" : "arrowLeft"
                iconSize: 20
                label: card.backLabel
                onClicked: card.back()
            }
            Rectangle {
                objectName: "surahPill"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 24
                height: 30
                radius: 15
                color: Theme.current.tokens.accentFaint
                border.width: 1
                border.color: Theme.current.tokens.accentBorder
                VText {
                    id: pillText
                    anchors.centerIn: parent
                    text: card.pill
                    color: Theme.current.palette.gold
                    textStyle: TextStyle.Caption
                    font.weight: Font.Bold
                }
            }
        }
        VText {
            objectName: "surahArabicName"
            width: parent.width
            text: card.arabicName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.4
            color: Theme.current.palette.text
            textStyle: TextStyle.HeroLarge
            face: TextStyle.Arabic
            arabicFamily: card.arabicFamily
        }
        VText {
            heading: true
            width: parent.width
            text: card.nameEn
            horizontalAlignment: Text.AlignHCenter
            color: Theme.current.palette.text
            textStyle: TextStyle.Title
        }
        VText {
            width: parent.width
            text: card.nameTr
            horizontalAlignment: Text.AlignHCenter
            color: Theme.current.palette.text3
            textStyle: TextStyle.Body
        }
        VText {
            objectName: "surahBasmala"
            width: parent.width
            visible: card.basmala !== ""
            topPadding: Theme.spacing.xsPlus
            text: card.basmala
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.6
            color: Theme.current.palette.gold
            textStyle: TextStyle.TitleSmall
            face: TextStyle.Arabic
            arabicFamily: card.arabicFamily
        }
    }
}
