pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// One surah at "/surah/:id": every rule and text comes from its state; this file lays it out.
Item {
    id: screen
    objectName: "surahDetailScreen"

    property var page
    readonly property alias detailState: ds
    readonly property real columnWidth: Math.min(860, width - 32)
    readonly property themePaletteColors colors: Theme.current.palette
    readonly property themeTokens tokens: Theme.current.tokens

    SurahDetailScreenState {
        id: ds
        surahId: screen.page && screen.page.arguments.id !== undefined ? screen.page.arguments.id : 0
        onMessage: text => toast.show(text)
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    GoldSpinner {
        anchors.centerIn: parent
        visible: ds.loading
    }
    ErrorTile {
        objectName: "surahDetailError"
        anchors.centerIn: parent
        width: Math.min(420, screen.width - 48)
        visible: ds.hasError
        message: ds.errorText
    }
    // Without its header the failed page still has a way back.
    BackButton {
        objectName: "surahBack"
        visible: ds.hasError
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.spacing.lg
    }

    Flickable {
        id: list
        objectName: "surahDetailList"
        anchors.fill: parent
        visible: ds.hasSurah
        clip: true
        contentWidth: width
        // Always scrollable, also when the content is shorter than the view.
        contentHeight: Math.max(column.height + 32, height + 1)
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds

        FocusReveal {
            flickable: list
        }

        Column {
            id: column
            x: (list.width - width) / 2
            width: screen.columnWidth
            topPadding: Theme.spacing.lg
            spacing: Theme.spacing.mdPlus

            SurahDetailHeader {
                objectName: "surahHeader"
                width: parent.width
                pill: ds.surahPill
                arabicName: ds.arabicName
                arabicFamily: ds.arabicFamily
                nameEn: ds.nameEn
                nameTr: ds.nameTr
                basmala: ds.showsBasmala ? ds.basmala : ""
                backLabel: ds.backLabel
                onBack: ds.back()
            }

            // The playback area.
            Item {
                width: parent.width
                height: ds.playback === "offered" ? 64 : note.height
                Row {
                    visible: ds.playback === "offered"
                    width: parent.width
                    spacing: Theme.spacing.smPlus
                    SurahPlayButton {
                        objectName: "playSurahButton"
                        width: (parent.width - 10) / 2
                        iconName: "play"
                        title: ds.primaryTitle
                        subtitle: ds.primarySubtitle
                        onClicked: ds.playWholeSurah()
                    }
                    SurahPlayButton {
                        objectName: "verseModeButton"
                        width: (parent.width - 10) / 2
                        secondary: true
                        iconName: "numberedList"
                        title: ds.secondaryTitle
                        subtitle: ds.secondarySubtitle
                        onClicked: ds.playVerseByVerse()
                    }
                }
                SurahNoteBox {
                    id: note
                    objectName: "playbackNote"
                    width: parent.width
                    visible: ds.playback !== "offered"
                    text: ds.playbackNote
                }
            }

            Row {
                width: parent.width
                spacing: Theme.spacing.smPlus
                SurahFactCard {
                    width: (parent.width - 20) / 3
                    label: ds.versesLabel
                    value: ds.versesValue
                    iconName: "numberedList"
                    accent: screen.colors.gold
                }
                SurahFactCard {
                    width: (parent.width - 20) / 3
                    label: ds.juzLabel
                    value: ds.juzValue
                    iconName: "quran"
                    accent: screen.colors.gold
                }
                SurahFactCard {
                    width: (parent.width - 20) / 3
                    label: ds.typeLabel
                    value: ds.typeValue
                    iconName: ds.meccan ? "sun" : "night"
                    accent: ds.meccan ? screen.colors.meccan : screen.colors.medinan
                }
            }

            Item {
                width: parent.width
                height: 28
                VText {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: ds.versesLabel
                    color: screen.colors.text
                    textStyle: TextStyle.TitleSmall
                }
                VText {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: ds.ayahCount
                    color: screen.colors.text3
                    textStyle: TextStyle.Small
                }
            }

            GoldSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: ds.verseSection === "playlist" && ds.playlistLoading
            }
            ErrorTile {
                objectName: "playlistError"
                width: parent.width
                visible: ds.verseSection === "playlist" && ds.playlistError !== ""
                message: ds.playlistError
            }
            SurahNoteBox {
                objectName: "fullOnlyNote"
                width: parent.width
                visible: ds.verseSection === "fullOnly"
                text: ds.fullOnlyText
            }

            Column {
                objectName: "verseRows"
                width: parent.width
                spacing: Theme.spacing.sm
                Repeater {
                    model: ds.verses
                    delegate: SurahVerseRow {
                        required property int verseNumber
                        required property string verseLabel
                        required property bool playing
                        required property bool playable
                        width: column.width
                        number: verseNumber
                        text: verseLabel
                        current: playing
                        canPlay: playable
                        onClicked: ds.playVerse(verseNumber)
                    }
                }
            }
        }

        VScrollBar {
            flickable: list
        }
    }

    TransientMessage {
        id: toast
    }
}
