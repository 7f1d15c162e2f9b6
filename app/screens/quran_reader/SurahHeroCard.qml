import QtQuick
import Vorlan

// The loaded reading's surah card: meta chips, the Arabic name and, in English, the names.
ReaderCard {
    id: hero
    objectName: "surahHeroCard"

    required property QuranReaderScreenState reader

    spacing: Theme.spacing.sm

    Flow {
        width: parent.width
        spacing: Theme.spacing.sm
        SummaryChip {
            iconName: hero.reader.heroMeccan ? "sun" : "flag"
            text: hero.reader.heroRevelation
        }
        SummaryChip {
            iconName: "verse"
            text: hero.reader.heroVerseCount
        }
        SummaryChip {
            visible: !hero.reader.arabic
            iconName: "translate"
            text: hero.reader.heroLanguage
        }
        SummaryChip {
            visible: !hero.reader.arabic
            iconName: "person"
            text: hero.reader.heroAuthor
        }
    }
    VText {
        objectName: "heroArabicName"
        width: parent.width
        text: hero.reader.heroArabicName
        horizontalAlignment: Text.AlignRight
        LayoutMirroring.enabled: false
        color: Theme.current.palette.text
        font: hero.reader.heroNameFont
    }
    VText {
        heading: true
        visible: !hero.reader.arabic
        width: parent.width
        text: hero.reader.heroNameEn
        color: Theme.current.palette.text
        textStyle: TextStyle.Headline
    }
    VText {
        visible: !hero.reader.arabic
        width: parent.width
        text: hero.reader.heroNameTr
        color: Theme.current.palette.text2
        textStyle: TextStyle.Body
    }
}
