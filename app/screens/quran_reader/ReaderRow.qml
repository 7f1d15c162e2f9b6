pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// One row of the reading in the reader's list: the part its kind names, its values bound so that
// new values reach it in place. By address: Qt 6.4's Loader cannot make a component bound to
// this file.
Loader {
    id: row

    required property QuranReaderScreenState reader
    required property ListView viewport
    required property int index
    required property string kind
    required property int verseNumber
    required property var arabic
    required property string translation
    required property bool translationRtl
    required property int basmalaSize
    required property bool hasPrevious
    required property bool hasNext
    required property string previousLabel
    required property string nextLabel
    required property string versePill

    Component.onCompleted: {
        loadPart()
        // Rows are made as they come into view; one made above the others goes before them in
        // the keyboard's order too.
        KeyboardOrder.place(row, viewport.itemAtIndex(index - 1), viewport.itemAtIndex(index + 1))
    }
    function loadPart() {
        if (kind === "hero")
            setSource("SurahHeroCard.qml", { "reader": reader, "width": width })
        else if (kind === "basmala")
            setSource("BasmalaBlock.qml", { "reader": reader, "glyphSize": basmalaSize, "width": width })
        else if (kind === "page")
            setSource("ArabicPage.qml", { "reader": reader, "viewport": viewport, "width": width })
        else if (kind === "verse")
            setSource("VerseCard.qml",
                      { "objectName": "verse" + index, "reader": reader, "verseNumber": verseNumber,
                        "arabic": arabic, "translation": translation, "translationRtl": translationRtl,
                        "versePill": versePill, "width": width })
        else if (kind === "next")
            setSource("NextSurahCard.qml",
                      { "reader": reader, "hasPrevious": hasPrevious, "hasNext": hasNext,
                        "previousLabel": previousLabel, "nextLabel": nextLabel, "width": width })
        else
            setSource("ReaderGap.qml", { "width": width })
    }
    onLoaded: {
        item.width = Qt.binding(() => row.width)
        if (kind === "basmala") {
            item.glyphSize = Qt.binding(() => row.basmalaSize)
        } else if (kind === "verse") {
            item.objectName = Qt.binding(() => "verse" + row.index)
            item.verseNumber = Qt.binding(() => row.verseNumber)
            item.arabic = Qt.binding(() => row.arabic)
            item.translation = Qt.binding(() => row.translation)
            item.translationRtl = Qt.binding(() => row.translationRtl)
            item.versePill = Qt.binding(() => row.versePill)
        } else if (kind === "next") {
            item.hasPrevious = Qt.binding(() => row.hasPrevious)
            item.hasNext = Qt.binding(() => row.hasNext)
            item.previousLabel = Qt.binding(() => row.previousLabel)
            item.nextLabel = Qt.binding(() => row.nextLabel)
        }
    }
}
