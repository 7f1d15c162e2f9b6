pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The tafsir reader at "/tafsir": every rule and text comes from its state; this file lays it out.
Item {
    id: screen
    objectName: "tafsirScreen"

    property var page
    readonly property alias tafsirState: ts
    readonly property alias scroller: scroller
    readonly property real columnWidth: Math.min(820, width - 32)
    readonly property themePaletteColors colors: Theme.current.palette
    readonly property themeTokens tokens: Theme.current.tokens

    TafsirScreenState {
        id: ts
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    Flickable {
        id: scroller
        objectName: "tafsirScroller"
        anchors.fill: parent
        contentWidth: width
        // Always scrollable, also when the content is shorter than the view.
        contentHeight: Math.max(column.height + 32, height + 1)
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds

        FocusReveal {
            flickable: scroller
        }

        VScrollBar {
            flickable: scroller
        }

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 16
            width: screen.columnWidth
            spacing: Theme.spacing.mdPlus

            BackButton {
                anchors.left: parent.left
            }
            TafsirPanel {
                objectName: "tafsirHeader"
                width: parent.width
                Column {
                    width: parent.width
                    spacing: Theme.spacing.smPlus
                    Row {
                        spacing: Theme.spacing.smPlus
                        Rectangle {
                            width: 44
                            height: 44
                            radius: Theme.radius.mdPlus
                            color: screen.tokens.accentFaint
                            border.width: 1
                            border.color: screen.tokens.accentBorder
                            VIcon {
                                anchors.centerIn: parent
                                name: "book"
                                size: 22
                                color: screen.colors.gold
                            }
                        }
                        VText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: ts.texts.caption
                            color: screen.colors.gold
                            textStyle: TextStyle.Small
                            font.weight: Font.Bold
                        }
                    }
                    VText {
                        heading: true
                        width: parent.width
                        text: ts.texts.title
                        wrapMode: Text.Wrap
                        color: screen.colors.text
                        textStyle: TextStyle.Headline
                    }
                    VText {
                        width: parent.width
                        text: ts.texts.intro
                        wrapMode: Text.Wrap
                        color: screen.colors.text2
                        textStyle: TextStyle.Body
                    }
                    Flow {
                        width: parent.width
                        spacing: Theme.spacing.sm
                        TafsirChip {
                            iconName: "quran"
                            text: ts.surahChip
                        }
                        TafsirChip {
                            iconName: "verse"
                            text: ts.ayahChip
                        }
                        TafsirChip {
                            iconName: "sparkle"
                            text: ts.texts.tafsirChip
                        }
                    }
                }
            }

            TafsirPanel {
                objectName: "tafsirControls"
                width: parent.width
                Column {
                    width: parent.width
                    spacing: Theme.spacing.smPlus
                    VText {
                        text: ts.texts.panelTitle
                        color: screen.colors.text
                        textStyle: TextStyle.Subtitle
                    }
                    Row {
                        width: parent.width
                        spacing: Theme.spacing.smPlus
                        TafsirControlButton {
                            objectName: "tafsirSurahButton"
                            width: (parent.width - 10) / 2
                            iconName: "quran"
                            caption: ts.texts.surahLabel
                            value: ts.surahValue
                            onClicked: ts.openSurahSheet()
                        }
                        TafsirControlButton {
                            objectName: "tafsirAyahButton"
                            width: (parent.width - 10) / 2
                            iconName: "verse"
                            caption: ts.texts.ayahLabel
                            value: ts.ayahValue
                            onClicked: ts.openAyahSheet()
                        }
                    }
                    TafsirControlButton {
                        objectName: "tafsirSourceButton"
                        width: parent.width
                        iconName: "translate"
                        caption: ts.texts.sourceLabel
                        value: ts.sourceValue
                        onClicked: ts.openSourceSheet()
                    }
                }
            }

            Item {
                objectName: "tafsirLoading"
                width: parent.width
                height: 360
                visible: ts.detailView === "loading"
                GoldSpinner {
                    anchors.centerIn: parent
                }
            }

            TafsirPanel {
                objectName: "tafsirError"
                width: parent.width
                visible: ts.detailView === "error"
                Column {
                    width: parent.width
                    spacing: Theme.spacing.md
                    VText {
                        text: ts.texts.errorTitle
                        color: screen.colors.text
                        textStyle: TextStyle.TitleSmall
                    }
                    VText {
                        width: parent.width
                        text: ts.errorText
                        wrapMode: Text.Wrap
                        color: screen.colors.text2
                        textStyle: TextStyle.Body
                    }
                    VPillButton {
                        objectName: "tafsirRetry"
                        tone: VPillButton.Accent
                        text: ts.texts.retry
                        iconName: "replay"
                        onClicked: ts.retry()
                    }
                }
            }

            TafsirContent {
                objectName: "tafsirContent"
                width: parent.width
                visible: ts.detailView === "content"
                reader: ts
            }
        }
    }

    PullToRefresh {
        flickable: scroller
        refreshing: ts.refreshing
        onRefresh: ts.startRefresh()
    }

    // The surah sheet opens with an empty search, as its rows do.
    Connections {
        target: ts.sheets
        function onSheetChanged() {
            if (ts.sheets.sheet === "surah")
                surahSearch.text = ""
        }
    }

    BottomSheetShell {
        objectName: "tafsirSurahSheet"
        presenter: ts.sheets
        sheetName: "surah"
        title: ts.texts.surahSheetTitle
        subtitle: ts.texts.surahSheetSubtitle
        Column {
            width: parent.width
            height: parent.height
            spacing: Theme.spacing.smPlus
            SheetSearchField {
                id: surahSearch
                width: parent.width
                hint: ts.texts.surahSheetHint
                onTextChanged: ts.setSurahQuery(text)
            }
            TafsirSheetList {
                width: parent.width
                height: parent.height - surahSearch.height - 10
                rows: ts.surahRows
                presenter: ts.sheets
            }
        }
    }

    BottomSheetShell {
        objectName: "tafsirAyahSheet"
        presenter: ts.sheets
        sheetName: "ayah"
        title: ts.texts.ayahSheetTitle
        subtitle: ts.ayahSheetSubtitle
        TafsirSheetList {
            width: parent.width
            height: parent.height
            rows: ts.ayahRows
            presenter: ts.sheets
        }
    }

    BottomSheetShell {
        objectName: "tafsirSourceSheet"
        presenter: ts.sheets
        sheetName: "source"
        title: ts.texts.sourceSheetTitle
        subtitle: ts.texts.sourceSheetSubtitle
        TafsirSheetList {
            width: parent.width
            height: parent.height
            rows: ts.sourceRows
            presenter: ts.sheets
        }
    }
}
