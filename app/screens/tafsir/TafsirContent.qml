pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// One verse with its tafsir: the verse card, the reading, the reflection, the numbered steps, the
// source note and the step buttons.
Column {
    id: content

    property TafsirScreenState reader: null

    spacing: Theme.spacing.mdPlus

    TafsirPanel {
        objectName: "tafsirVerseCard"
        width: parent.width
        Column {
            width: parent.width
            spacing: Theme.spacing.smPlus
            Flow {
                width: parent.width
                spacing: Theme.spacing.sm
                TafsirChip {
                    iconName: "quran"
                    text: content.reader ? content.reader.verseKey : ""
                }
                TafsirChip {
                    iconName: "translate"
                    text: content.reader ? content.reader.sourceName : ""
                }
                TafsirChip {
                    iconName: "person"
                    text: content.reader ? content.reader.sourceByline : ""
                }
                TafsirChip {
                    iconName: content.reader && content.reader.meccan ? "sun" : "flag"
                    text: content.reader ? content.reader.revelation : ""
                }
            }
            VText {
                heading: true
                width: parent.width
                text: content.reader ? content.reader.surahArabicName : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                color: Theme.current.palette.text
                textStyle: TextStyle.Hero
                face: TextStyle.Arabic
                arabicFamily: content.reader ? content.reader.quranFamily : ""
            }
            VText {
                width: parent.width
                text: content.reader ? content.reader.verseTitle : ""
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.current.palette.text
                textStyle: TextStyle.TitleLarge
                font.weight: Font.ExtraBold
            }
            VText {
                width: parent.width
                text: content.reader ? content.reader.surahMeaning : ""
                horizontalAlignment: Text.AlignHCenter
                color: Theme.current.palette.text3
                textStyle: TextStyle.Body
            }
        }
    }

    TafsirSection {
        width: parent.width
        title: content.reader ? content.reader.texts.verseReading : ""
        iconName: "verse"
        VText {
            width: parent.width
            visible: text !== ""
            text: content.reader ? content.reader.arabicText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignRight
            lineHeight: 1.8
            color: Theme.current.palette.text
            textStyle: TextStyle.DisplayLarge
            face: TextStyle.Arabic
            arabicFamily: content.reader ? content.reader.quranFamily : ""
        }
        Rectangle {
            width: parent.width
            visible: content.reader !== null && content.reader.translation !== ""
            height: translationColumn.implicitHeight + 24
            radius: Theme.radius.mdPlus
            color: Theme.current.palette.bg3
            Column {
                id: translationColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: Theme.spacing.xs
                VText {
                    text: content.reader ? content.reader.editionLabel : ""
                    color: Theme.current.palette.text3
                    textStyle: TextStyle.Tag
                    font.weight: Font.Normal
                }
                VText {
                    width: parent.width
                    text: content.reader ? content.reader.translation : ""
                    wrapMode: Text.Wrap
                    color: Theme.current.palette.text2
                    textStyle: TextStyle.Lead
                    font.weight: Font.Normal
                }
            }
        }
    }

    TafsirSection {
        width: parent.width
        title: content.reader ? content.reader.texts.reflection : ""
        iconName: "sparkle"
        VText {
            width: parent.width
            text: content.reader ? content.reader.excerpt : ""
            wrapMode: Text.Wrap
            horizontalAlignment: content.reader && content.reader.arabicSource ? Text.AlignRight : Text.AlignLeft
            color: Theme.current.palette.text2
            textStyle: TextStyle.Lead
            font.weight: Font.Normal
        }
    }

    TafsirSection {
        objectName: "tafsirSteps"
        width: parent.width
        title: content.reader ? content.reader.texts.explanation : ""
        iconName: "numberedList"
        Repeater {
            model: content.reader ? content.reader.steps : null
            delegate: Item {
                id: stepItem
                required property int number
                required property string text
                width: parent ? parent.width : 0
                height: Math.max(badge.height, stepText.implicitHeight)
                readonly property bool rtl: content.reader !== null && content.reader.arabicSource
                Rectangle {
                    id: badge
                    anchors.left: parent.left
                    width: 30
                    height: 30
                    radius: 15
                    color: Theme.current.tokens.accentFaint
                    border.width: 1
                    border.color: Theme.current.tokens.accentBorder
                    VText {
                        anchors.centerIn: parent
                        text: stepItem.number
                        color: Theme.current.palette.gold
                        textStyle: TextStyle.Caption
                        font.weight: Font.Bold
                    }
                }
                VText {
                    id: stepText
                    anchors.left: badge.right
                    anchors.leftMargin: Theme.spacing.md
                    anchors.right: parent.right
                    text: stepItem.text
                    wrapMode: Text.Wrap
                    horizontalAlignment: stepItem.rtl ? Text.AlignRight : Text.AlignLeft
                    color: Theme.current.palette.text2
                    textStyle: TextStyle.Lead
                    font.weight: Font.Normal
                    lineHeight: 1.3
                }
            }
        }
    }

    TafsirSection {
        width: parent.width
        title: content.reader ? content.reader.texts.sourceNoteTitle : ""
        iconName: "errorOutline"
        VText {
            width: parent.width
            text: content.reader ? content.reader.texts.sourceNote : ""
            wrapMode: Text.Wrap
            color: Theme.current.palette.text2
            textStyle: TextStyle.Body
        }
    }

    TafsirPanel {
        objectName: "tafsirNavigation"
        width: parent.width
        Row {
            width: parent.width
            spacing: Theme.spacing.smPlus
            VPillButton {
                objectName: "tafsirPrevious"
                width: (parent.width - 10) / 2
                text: content.reader ? content.reader.texts.previous : ""
                iconName: "arrowLeft"
                onClicked: if (content.reader) content.reader.step(-1)
            }
            VPillButton {
                objectName: "tafsirNext"
                width: (parent.width - 10) / 2
                tone: VPillButton.Accent
                text: content.reader ? content.reader.texts.next : ""
                iconName: "arrowRight"
                onClicked: if (content.reader) content.reader.step(1)
            }
        }
    }
}
