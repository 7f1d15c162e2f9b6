import QtQuick
import Vorlan

// One row of the reading in the reader's list: the part its kind names, bound to the row's values
// so that new values reach it in place. Its parts are components of this file rather than bound
// ones of the screen, which a Loader could not make.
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

    sourceComponent: kind === "hero" ? heroRow
                   : kind === "basmala" ? basmalaRow
                   : kind === "page" ? pageRow
                   : kind === "verse" ? verseRow
                   : kind === "next" ? nextRow : gapRow

    // Rows are made as they come into view; one made above the others goes before them in the
    // keyboard's order too.
    Component.onCompleted: {
        const after = viewport.itemAtIndex(index + 1)
        if (after)
            row.stackBefore(after)
    }

    Component {
        id: heroRow
        SurahHeroCard {
            reader: row.reader
            width: row.width
        }
    }
    Component {
        id: basmalaRow
        BasmalaBlock {
            reader: row.reader
            glyphSize: row.basmalaSize
            width: row.width
        }
    }
    Component {
        id: pageRow
        ArabicPage {
            reader: row.reader
            viewport: row.viewport
            width: row.width
        }
    }
    Component {
        id: verseRow
        VerseCard {
            objectName: "verse" + row.index
            reader: row.reader
            verseNumber: row.verseNumber
            arabic: row.arabic
            translation: row.translation
            translationRtl: row.translationRtl
            versePill: row.versePill
            width: row.width
        }
    }
    Component {
        id: nextRow
        NextSurahCard {
            reader: row.reader
            hasPrevious: row.hasPrevious
            hasNext: row.hasNext
            previousLabel: row.previousLabel
            nextLabel: row.nextLabel
            width: row.width
        }
    }
    Component {
        id: gapRow
        ReaderGap {
            width: row.width
        }
    }
}
