import QtQuick
import Vorlan

// The card at the end: the pull note and the previous and next surah buttons.
ReaderCard {
    id: card
    objectName: "nextSurahCard"

    required property QuranReaderScreenState reader
    required property bool hasPrevious
    required property bool hasNext
    required property string previousLabel
    required property string nextLabel

    spacing: Theme.spacing.smPlus

    VText {
        text: card.reader.texts.continueTitle
        color: Theme.current.palette.text
        textStyle: TextStyle.SubtitleLarge
    }
    VText {
        width: parent.width
        text: card.reader.texts.continueNote
        wrapMode: Text.Wrap
        color: Theme.current.palette.text3
        textStyle: TextStyle.Small
    }
    Row {
        width: parent.width
        spacing: Theme.spacing.smPlus
        // Each arrow points outward, the way its surah lies: the previous one at the start edge.
        MiniActionButton {
            id: previous
            objectName: "previousSurahButton"
            width: (parent.width - parent.spacing) / 2
            iconName: previous.mirrored ? "arrowRight" : "arrowLeft"
            text: card.previousLabel
            enabled: card.hasPrevious && !card.reader.busy
            onClicked: card.reader.goToPrevious()
        }
        MiniActionButton {
            id: next
            objectName: "nextSurahButton"
            width: (parent.width - parent.spacing) / 2
            iconName: next.mirrored ? "arrowLeft" : "arrowRight"
            text: card.nextLabel
            enabled: card.hasNext && !card.reader.busy
            onClicked: card.reader.goToNext()
        }
    }
}
