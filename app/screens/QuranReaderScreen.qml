pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Vorlan

// The Quran reader at "/quran" and "/quran/:surah/:verse": every text and rule comes from its
// state; this file lays it out.
Item {
    id: screen
    objectName: "quranReaderScreen"

    property var page
    readonly property alias readerState: rs
    readonly property alias scroller: scroller

    readonly property real columnWidth: Math.min(780, width - 32)
    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    QuranReaderScreenState {
        id: rs
        arguments: screen.page ? screen.page.arguments : ({})
        flickable: scroller
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    // Only the rows in and near the view are made; a change of the content's values reaches the
    // rows that are there, in place.
    ListView {
        id: scroller
        objectName: "readerScroller"
        anchors.fill: parent
        clip: true
        spacing: Theme.spacing.mdPlus
        // A screen's rows made ahead, so that Tab finds the next card.
        cacheBuffer: height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        // Always scrollable, also when the content is shorter than the view.
        bottomMargin: Math.max(0, height + 1 - topMargin - contentHeight)
        model: rs.hasReading ? rs.content : null

        FocusReveal {
            flickable: scroller
        }

        VScrollBar {
            flickable: scroller
            minimumSize: 0.04
        }

        // The top of the screen scrolls with the reading, in the margin above the rows: Qt 6.4's
        // list cannot make a header or footer bound to this file.
        topMargin: column.height
        onTopMarginChanged: if (!moving && contentY <= originY) contentY = originY - topMargin

        Column {
            id: column
            objectName: "readerColumn"
            parent: scroller.contentItem
            x: (scroller.width - width) / 2
            y: scroller.originY - height
            width: screen.columnWidth
            topPadding: Theme.spacing.md
            bottomPadding: Theme.spacing.mdPlus
            spacing: Theme.spacing.mdPlus
            // The Arabic reading language lays the top of the screen out right to left.
            LayoutMirroring.enabled: rs.arabic
            LayoutMirroring.childrenInherit: true

            // ---- Header ----
            Item {
                id: header
                objectName: "readerHeader"
                readonly property bool oneRow: width >= 352
                width: parent.width
                height: oneRow ? Math.max(titles.implicitHeight, 56) : titles.implicitHeight + 12 + controls.height

                Rectangle {
                    id: tile
                    anchors.left: parent.left
                    anchors.top: parent.top
                    width: 52
                    height: 52
                    radius: Theme.radius.lg
                    color: screen.tokens.accentFaint
                    border.width: 1
                    border.color: screen.tokens.accentBorder
                    VIcon {
                        anchors.centerIn: parent
                        name: "quran"
                        size: 26
                        color: screen.colors.gold
                    }
                }
                Column {
                    id: titles
                    anchors.left: tile.right
                    anchors.leftMargin: Theme.spacing.md
                    anchors.right: header.oneRow ? controls.left : parent.right
                    anchors.rightMargin: header.oneRow ? 12 : 0
                    anchors.top: parent.top
                    spacing: Theme.spacing.xs
                    VText {
                        heading: true
                        objectName: "readerTitle"
                        width: parent.width
                        text: rs.title
                        horizontalAlignment: Text.AlignLeft
                        color: screen.colors.text
                        textStyle: TextStyle.ScreenTitle
                    }
                    VText {
                        width: parent.width
                        text: rs.subtitle
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: screen.colors.text2
                        textStyle: TextStyle.Small
                    }
                }
                Row {
                    id: controls
                    objectName: "readerHeaderControls"
                    anchors.right: parent.right
                    anchors.top: header.oneRow ? parent.top : titles.bottom
                    anchors.topMargin: header.oneRow ? 6 : 12
                    spacing: Theme.spacing.sm
                    VIconButton {
                        id: scriptButton
                        objectName: "scriptButton"
                        width: 40
                        height: 40
                        iconName: "script"
                        iconSize: 20
                        label: rs.scriptTooltip
                        C.ToolTip.visible: scriptButton.hovered
                        C.ToolTip.text: rs.scriptTooltip
                        C.ToolTip.delay: 500
                        onClicked: rs.openScriptSheet()
                    }
                    LanguageSwitch {
                        objectName: "languageSwitch"
                        arabic: rs.arabic
                        englishText: rs.texts.englishSegment
                        arabicText: rs.texts.arabicSegment
                        onChosen: language => rs.chooseLanguage(language)
                    }
                }
            }

            // ---- Selection cards ----
            Column {
                width: parent.width
                spacing: Theme.spacing.smPlus
                SelectionCard {
                    objectName: "translationCard"
                    width: parent.width
                    iconName: "translate"
                    emphasised: true
                    tint: Theme.current.goldTint
                    labelText: rs.translationLabel
                    valueText: rs.translationValue
                    hintText: rs.translationHint
                    onClicked: rs.openEditionSheet()
                }
                SelectionCard {
                    objectName: "surahCard"
                    width: parent.width
                    iconName: "quran"
                    tint: Theme.current.greenTint
                    labelText: rs.surahLabel
                    valueText: rs.surahValue
                    hintText: rs.surahHint
                    onClicked: rs.openSurahSheet()
                }
                SelectionCard {
                    objectName: "verseCard"
                    width: parent.width
                    iconName: "verse"
                    tint: Theme.current.medinanTint
                    labelText: rs.verseLabel
                    valueText: rs.verseValue
                    hintText: rs.verseHint
                    onClicked: rs.openVerseSheet()
                }
            }

            // ---- Summary bar ----
            ReaderCard {
                objectName: "summaryBar"
                width: parent.width
                padding: Theme.spacing.md
                Flow {
                    width: parent.width
                    spacing: Theme.spacing.sm
                    SummaryChip {
                        objectName: "surahChip"
                        iconName: "quran"
                        text: rs.surahChip
                    }
                    SummaryChip {
                        objectName: "verseChip"
                        iconName: "verse"
                        text: rs.verseChip
                    }
                    SummaryChip {
                        objectName: "editionChip"
                        visible: rs.editionChip.length > 0
                        iconName: "translate"
                        text: rs.editionChip
                    }
                }
                Row {
                    width: parent.width
                    spacing: Theme.spacing.sm
                    readonly property real third: (width - 2 * spacing) / 3
                    MiniActionButton {
                        objectName: "previousButton"
                        width: parent.third
                        iconName: rs.previousIcon
                        text: rs.previousText
                        enabled: rs.canGoPrevious && !rs.busy
                        onClicked: rs.goToPrevious()
                    }
                    MiniActionButton {
                        objectName: "fullSurahButton"
                        width: parent.third
                        iconName: "quran"
                        text: rs.fullSurahText
                        enabled: rs.canShowFullSurah
                        onClicked: rs.showFullSurah()
                    }
                    MiniActionButton {
                        objectName: "nextButton"
                        width: parent.third
                        iconName: rs.nextIcon
                        text: rs.nextText
                        enabled: rs.canGoNext && !rs.busy
                        onClicked: rs.goToNext()
                    }
                }
            }

            // ---- Loading and error ----
            Item {
                objectName: "readerLoading"
                visible: rs.loading
                width: parent.width
                height: 300
                PlayerSpinner {
                    anchors.centerIn: parent
                    size: 40
                    color: screen.colors.gold
                }
            }
            Rectangle {
                objectName: "readerError"
                visible: rs.hasError
                width: parent.width
                height: errorLabel.implicitHeight + 32
                radius: Theme.radius.lgPlus
                color: screen.tokens.errorFill
                border.width: 1
                border.color: screen.tokens.errorBorder
                VText {
                    id: errorLabel
                    objectName: "readerErrorText"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    text: rs.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: screen.tokens.errorText
                    textStyle: TextStyle.Body
                    font.weight: Font.Medium
                }
            }
        }

        delegate: ReaderRow {
            reader: rs
            viewport: scroller
            x: (scroller.width - width) / 2
            width: screen.columnWidth
            // The rows follow the reading language's direction, as the top of the screen does.
            LayoutMirroring.enabled: rs.arabic
            LayoutMirroring.childrenInherit: true
        }
    }

    PullToRefresh {
        flickable: scroller
        refreshing: rs.refreshing
        onRefresh: rs.startRefresh()
    }

    // ---- Sheets and messages ----
    ReaderListSheet {
        objectName: "editionSheet"
        sheets: rs.sheets
        sheetName: "edition"
        searchable: true
    }
    ReaderListSheet {
        objectName: "surahSheet"
        sheets: rs.sheets
        sheetName: "surah"
        searchable: true
    }
    ReaderListSheet {
        objectName: "verseSheet"
        sheets: rs.sheets
        sheetName: "verse"
    }
    ReaderListSheet {
        objectName: "scriptSheet"
        sheets: rs.sheets
        sheetName: "script"
    }
    VerseShareSheet {
        objectName: "verseShareSheet"
        reader: rs
    }

    TransientMessage {
        id: toast
        objectName: "readerMessage"
    }
    Connections {
        target: rs
        function onMessage(text: string, durationMs: int) {
            toast.show(text, durationMs)
        }
    }
}
