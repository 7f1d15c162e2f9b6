pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The recitation library at "/library": its state holds every rule and text; this file lays
// them out in one list whose header scrolls with it.
Item {
    id: screen
    objectName: "libraryScreen"

    property var page
    readonly property alias libraryState: ls
    readonly property alias list: list

    readonly property real columnWidth: Math.min(780, width - 32)
    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    LibraryScreenState {
        id: ls
        onMessageRequested: text => toast.show(text)
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    // Above the list rather than its header: a ListView leaves its header out of the Tab order.
    Column {
        id: header
        objectName: "libraryHeader"
        x: (screen.width - screen.columnWidth) / 2
        width: screen.columnWidth
        spacing: Theme.spacing.md
        topPadding: Theme.spacing.lg
        bottomPadding: Theme.spacing.md

        VText {
            heading: true
            objectName: "libraryTitle"
            text: ls.texts.title
            color: screen.colors.text
            textStyle: TextStyle.ScreenTitle
        }
        VText {
            objectName: "librarySubtitle"
            width: parent.width
            text: ls.subtitle
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: screen.colors.text2
            textStyle: TextStyle.Small
        }
        SheetSearchField {
            id: search
            objectName: "librarySearch"
            width: parent.width
            hint: ls.searchHint
            // The stored search: the text that filters is the text shown.
            text: ls.searchText
            onTextEdited: ls.setSearchText(search.text)
        }
        Item {
            width: parent.width
            height: 56
            CountryDropdown {
                id: countries
                objectName: "countryDropdown"
                anchors.fill: parent
                visible: ls.countryState !== "loading"
                hint: ls.texts.countryHint
                model: ls.countryOptions
                currentIndex: ls.countryIndex
                onChosen: index => ls.chooseCountry(index)
            }
            Rectangle {
                objectName: "countryShell"
                anchors.fill: parent
                visible: ls.countryState === "loading"
                radius: Theme.radius.mdPlus
                color: screen.colors.bg2
                border.width: 1
                border.color: screen.colors.border
                VText {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: ls.countryShellText
                    textFormat: Text.PlainText
                    color: screen.colors.text3
                    textStyle: TextStyle.Body
                }
            }
        }
        Rectangle {
            objectName: "selectedReciterCard"
            visible: ls.showsReciter
            width: parent.width
            height: visible ? cardColumn.implicitHeight + 32 : 0
            radius: Theme.radius.xl
            color: screen.tokens.cardFill
            border.width: 1
            border.color: screen.tokens.accentBorder
            Column {
                id: cardColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: Theme.spacing.smPlus
                VText {
                    text: ls.texts.selectedCaption
                    color: screen.colors.gold
                    textStyle: TextStyle.Tag
                    font.letterSpacing: 1.4
                }
                Row {
                    spacing: Theme.spacing.md
                    ReciterAvatar {
                        photo: ls.cardPhoto
                        size: 52
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: cardColumn.width - 64
                        text: ls.cardName
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        color: screen.colors.text
                        textStyle: TextStyle.Title
                    }
                }
                Flow {
                    width: parent.width
                    spacing: Theme.spacing.sm
                    visible: ls.cardChips.length > 0
                    Repeater {
                        model: ls.cardChips
                        delegate: Rectangle {
                            id: chip
                            required property string modelData
                            width: chipText.implicitWidth + 20
                            height: 28
                            radius: 14
                            color: screen.tokens.accentFaint
                            VText {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData
                                textFormat: Text.PlainText
                                color: screen.colors.text2
                                textStyle: TextStyle.Caption
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
        }
        VPillButton {
            objectName: "backToReciters"
            visible: ls.showsReciter
            tone: VPillButton.Quiet
            iconName: "arrowLeft"
            text: ls.texts.backToReciters
            onClicked: ls.backToReciters()
        }
        Item {
            objectName: "libraryBodyLoading"
            visible: ls.bodyLoading
            width: parent.width
            height: visible ? 260 : 0
            GoldSpinner {
                anchors.centerIn: parent
            }
        }
        ErrorTile {
            objectName: "libraryBodyError"
            visible: ls.bodyError.length > 0
            width: parent.width
            message: ls.bodyError
        }
    }

    ListView {
        id: list
        objectName: "libraryList"
        Accessible.role: Accessible.List
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        spacing: Theme.spacing.smPlus
        cacheBuffer: 1600
        boundsBehavior: Flickable.DragAndOvershootBounds
        // Always scrollable, so that a short list can still be pulled down.
        bottomMargin: Math.max(24, height + 1 - contentHeight)
        model: ls.rows

        FocusReveal {
            flickable: list
        }

        VScrollBar {
            flickable: list
        }

        delegate: LibraryRow {
            library: ls
            x: (list.width - screen.columnWidth) / 2
            width: screen.columnWidth
        }
    }

    PullToRefresh {
        flickable: list
        refreshing: ls.refreshing
        onRefresh: ls.startRefresh()
    }

    TransientMessage {
        id: toast
    }
}
