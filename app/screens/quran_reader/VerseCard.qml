import QtQuick
import Vorlan

// One verse in English reading language: its pill and share button, the Arabic text and the
// translation.
ReaderCard {
    id: card

    required property QuranReaderScreenState reader
    required property int verseNumber
    required property var arabic
    required property string translation
    required property bool translationRtl
    required property string versePill
    signal share()

    spacing: Theme.spacing.md

    Item {
        width: parent.width
        height: 36
        Rectangle {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: pill.implicitWidth + 20
            height: 28
            radius: 14
            color: Theme.current.tokens.accentFaint
            border.width: 1
            border.color: Theme.current.tokens.accentBorder
            VText {
                id: pill
                anchors.centerIn: parent
                text: card.versePill
                color: Theme.current.palette.gold
                textStyle: TextStyle.Caption
                font.weight: Font.Bold
            }
        }
        VIconButton {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: Theme.radius.md
            iconName: "share"
            iconSize: 18
            objectName: "shareButton"
            label: card.reader.texts.shareVerse
            onClicked: {
                card.share()
                card.reader.openVerseShareSheet(card.verseNumber)
            }
        }
    }
    QuranArabicText {
        objectName: "verseArabic"
        Accessible.role: Accessible.StaticText
        Accessible.name: card.arabic.text
        width: parent.width
        height: implicitHeight
        visible: card.arabic.text.length > 0
        content: card.arabic
        families: card.reader.arabicFamilies
        pixelSize: 30
        lineHeight: 1.8
        color: Theme.current.palette.text
        markerColor: Theme.current.palette.gold
    }
    Rectangle {
        visible: card.translation.length > 0
        width: parent.width
        height: translationText.implicitHeight + 24
        radius: Theme.radius.mdPlus
        color: Theme.current.palette.bg3
        VText {
            id: translationText
            x: 12
            y: 12
            width: parent.width - 24
            text: card.translation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: card.translationRtl ? Text.AlignRight : Text.AlignLeft
            LayoutMirroring.enabled: false
            lineHeight: 1.55
            color: Theme.current.palette.text2
            textStyle: TextStyle.Lead
            font.weight: Font.Normal
        }
    }
}
