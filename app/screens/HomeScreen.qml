pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The home tab at "/": the header with its shortcuts, the two cards, the active reciter, the
// library, the juz and every surah, on one page that can be pulled to refresh. Every rule and
// text comes from its state; this file lays it out.
Item {
    id: screen
    objectName: "homeScreen"

    property var page
    readonly property alias homeState: hs
    readonly property alias scroller: scroller

    readonly property real columnWidth: Math.min(760, width - 32)
    readonly property homeHeader metrics: hs.header

    HomeScreenState {
        id: hs
        window: screen.Window.window
        headerWidth: screen.columnWidth
        onMessage: text => toast.show(text)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.current.palette.bg
    }

    ListView {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        clip: true
        // Pullable also when the page fits, and bouncing at both ends.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: hs.surahRows
        spacing: Theme.spacing.sm
        // Rows are made as they scroll into view, two ahead: enough for Tab to find the next row
        // made. Each row further ahead held about 0.2 MiB that the first screen does not show.
        cacheBuffer: 160
        reuseItems: true

        FocusReveal {
            flickable: scroller
        }

        VScrollBar {
            flickable: scroller
            minimumSize: 0.04
        }

        // The page above the surah rows lives in the list's top margin, so that only the rows
        // are made on demand.
        topMargin: content.height + 36
        bottomMargin: 120
        // A page shown from its top stays at its top while the content above the rows grows.
        property real shownTopMargin: 0
        onTopMarginChanged: {
            if (contentY <= -shownTopMargin + 1)
                contentY = -topMargin
            shownTopMargin = topMargin
        }

        Column {
            id: content
            parent: scroller.contentItem
            x: (scroller.width - width) / 2
            y: -scroller.topMargin + 20
            width: screen.columnWidth
            spacing: Theme.spacing.lg

            // ---- Header ----
            Item {
                objectName: "homeHeader"
                width: parent.width
                height: Math.max(brand.height, buttons.height * buttons.scale)

                Column {
                    id: brand
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spacing.xs
                    VText {
                        objectName: "basmala"
                        text: hs.texts.basmala
                        textFormat: Text.PlainText
                        color: Theme.current.palette.gold
                        face: TextStyle.Arabic
                        textStyle: screen.metrics.compact ? TextStyle.Subtitle : TextStyle.TitleSmall
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Text.AlignRight
                    }
                    VorlanLogoWordmark {
                        objectName: "homeWordmark"
                        size: screen.metrics.wordmarkSize
                    }
                }

                Row {
                    id: buttons
                    objectName: "headerButtons"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: screen.metrics.buttonGap
                    // Scaled down, right-aligned, when the row does not fit beside the brand.
                    readonly property real room: parent.width - brand.width - screen.metrics.columnGap
                    scale: Math.min(1, Math.max(0.1, room) / Math.max(1, implicitWidth))
                    transformOrigin: Item.Right

                    HeaderShortcutButton {
                        objectName: "themeShortcut"
                        size: screen.metrics.buttonSize
                        iconSize: screen.metrics.iconSize
                        tooltip: hs.themeTooltip
                        iconName: hs.themeOffersDark ? "crescentMoon" : "sun"
                        onClicked: hs.toggleTheme()
                    }
                    HeaderShortcutButton {
                        objectName: "languageShortcut"
                        size: screen.metrics.buttonSize
                        iconSize: screen.metrics.iconSize
                        tooltip: hs.languageTooltip
                        iconName: "globe"
                        flag: hs.languageIsSystem ? "" : hs.languageFlag
                        code: hs.languageCode
                        onClicked: hs.openLanguageSheet()
                    }
                    Item {
                        objectName: "quickActionsSlot"
                        width: quickActions.width
                        height: screen.metrics.buttonSize
                        QuickActionsButton {
                            id: quickActions
                            objectName: "quickActionsButton"
                            size: screen.metrics.buttonSize
                            iconSize: screen.metrics.iconSize
                            onMessage: text => toast.show(text)
                        }
                    }
                }
            }

            // ---- The two cards ----
            PrayerHighlightCard {
                width: parent.width
                home: hs
            }
            HomeInsightCard {
                objectName: "reflectionCard"
                width: parent.width
                eyebrow: L10n.texts.dailyReflection
                title: L10n.texts.tafsirTitle
                body: hs.reflectionBody
                iconName: "quran"
                onClicked: hs.openReflectionCard()
            }

            // ---- Reciter ----
            Item {
                objectName: "reciterLoading"
                visible: hs.recitersLoading
                width: parent.width
                height: visible ? 60 : 0
                GoldSpinner {
                    anchors.centerIn: parent
                }
            }
            ErrorTile {
                objectName: "reciterError"
                visible: hs.recitersError !== ""
                width: parent.width
                message: hs.recitersError
            }
            ActiveReciterBanner {
                visible: hs.showBanner
                width: parent.width
                reciter: hs.bannerReciter
                caption: L10n.texts.activeReciter
                onClicked: hs.openReciterPicker()
            }

            // ---- Library ----
            VButton {
                id: library
                objectName: "libraryCard"
                width: parent.width
                label: L10n.texts.recitationLibrary
                radius: Theme.radius.xl
                padding: Theme.spacing.lg
                implicitHeight: 76
                onClicked: hs.openLibrary()
                background: Rectangle {
                    radius: library.radius
                    color: library.down ? Theme.current.palette.bg4 : Theme.current.palette.bg3
                    border.width: 1
                    border.color: Theme.current.palette.border
                }
                // qmllint disable deferred-property-id
                contentItem: Item {
                    Rectangle {
                        id: libraryTile
                        objectName: "cardBadge"
                        anchors.left: parent.left
                        width: 44
                        height: 44
                        radius: Theme.radius.mdPlus
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.current.tokens.accentSoft
                        VIcon {
                            anchors.centerIn: parent
                            name: "library"
                            size: 22
                            color: Theme.current.palette.gold
                        }
                    }
                    // Set alignments mirror with the layout, so texts start at the badge in either script.
                    Column {
                        anchors.left: libraryTile.right
                        anchors.leftMargin: Theme.spacing.md
                        anchors.right: chevron.left
                        anchors.rightMargin: Theme.spacing.sm
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacing.xxs
                        VText {
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: L10n.texts.recitationLibrary
                            color: Theme.current.palette.text
                            elide: Text.ElideRight
                            textStyle: TextStyle.Subtitle
                        }
                        VText {
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: L10n.texts.recitationLibrarySubtitle
                            color: Theme.current.palette.text2
                            elide: Text.ElideRight
                            textStyle: TextStyle.Caption
                        }
                    }
                    VIcon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        // Points onward, which is to the left when mirrored.
                        name: library.mirrored ? "chevronLeft" : "chevronRight"
                        size: 20
                        color: Theme.current.palette.text3
                    }
                }
            }

            // ---- Juz ----
            SectionHeader {
                width: parent.width
                text: L10n.texts.browseByJuz
            }
            Flickable {
                id: juzRow
                objectName: "juzRow"
                width: parent.width
                height: 72
                contentWidth: chips.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                // Juz 1 leads at the start edge, which is the right end when mirrored; a
                // Flickable itself always opens at its left end.
                readonly property bool mirrored: chips.effectiveLayoutDirection === Qt.RightToLeft
                function showStart() {
                    contentX = mirrored ? Math.max(0, contentWidth - width) : 0
                }
                onMirroredChanged: showStart()
                onContentWidthChanged: showStart()
                onWidthChanged: if (mirrored) showStart()

                FocusReveal {
                    flickable: juzRow
                }

                // Set on the loop's next turn, once the row has been brought to its start, so that
                // only the chips near the start are made.
                property bool placed: false
                Timer {
                    running: true
                    interval: 0
                    onTriggered: juzRow.placed = true
                }

                Row {
                    id: chips
                    spacing: Theme.spacing.smPlus
                    Repeater {
                        model: 30
                        delegate: JuzChip {
                            required property int index
                            juz: index + 1
                            row: juzRow
                            placed: juzRow.placed
                            onOpened: juz => hs.openJuz(juz)
                        }
                    }
                }
            }

            // ---- Surahs ----
            SectionHeader {
                width: parent.width
                text: L10n.texts.allSurahs
            }
            Item {
                objectName: "surahLoading"
                visible: hs.surahsLoading
                width: parent.width
                height: visible ? 60 : 0
                GoldSpinner {
                    anchors.centerIn: parent
                }
            }
            ErrorTile {
                objectName: "surahError"
                visible: hs.surahsError !== ""
                width: parent.width
                message: hs.surahsError
            }
        }

        delegate: Item {
            id: row
            required property int index
            required property int number
            required property string nameEn
            required property string meta
            required property string name
            required property bool meccan
            required property string badge

            width: scroller.width
            height: tile.height

            // Made, and taken back from the pool, out of the list's order, which Tab follows.
            function takePlace() {
                KeyboardOrder.place(row, scroller.itemAtIndex(row.index - 1),
                                    scroller.itemAtIndex(row.index + 1))
            }
            Component.onCompleted: takePlace()
            ListView.onReused: takePlace()

            SurahListTile {
                id: tile
                objectName: "surahTile_" + row.number
                x: (parent.width - width) / 2
                width: screen.columnWidth
                number: row.number
                nameEn: row.nameEn
                meta: row.meta
                arabicName: row.name
                meccan: row.meccan
                badge: row.badge
                playLabel: hs.texts.playSurah
                onClicked: hs.openSurah(row.number)
                onPlay: hs.playSurah(row.number)
            }
        }
    }

    PullToRefresh {
        flickable: scroller
        refreshing: hs.refreshing
        onRefresh: hs.refresh()
    }

    LazySheet {
        presenter: hs.presenter
        sheetName: "reciterPicker"
        sheet: Qt.resolvedUrl("home/ReciterPickerSheet.qml")
        properties: ({ "home": hs })
    }
    LazySheet {
        presenter: hs.presenter
        sheetName: "language"
        sheet: Qt.resolvedUrl("home/LanguageSheet.qml")
        properties: ({ "home": hs })
    }

    TransientMessage {
        id: toast
    }
}
