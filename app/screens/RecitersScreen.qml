pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// Every reciter of the backend at "/reciters"; a tap makes one active and opens the surahs.
Item {
    id: screen
    objectName: "recitersScreen"

    property var page
    readonly property alias recitersState: rs
    readonly property alias list: list

    readonly property real columnWidth: Math.min(780, width - 32)
    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    RecitersScreenState {
        id: rs
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    // Above the list rather than its header: a ListView leaves its header out of the Tab order.
    Column {
        id: header
        x: (screen.width - screen.columnWidth) / 2
        width: screen.columnWidth
        spacing: Theme.spacing.md
        topPadding: Theme.spacing.lg
        bottomPadding: Theme.spacing.md
        VText {
            heading: true
            text: rs.texts.title
            color: screen.colors.text
            textStyle: TextStyle.ScreenTitle
        }
        VText {
            text: rs.texts.subtitle
            color: screen.colors.text2
            textStyle: TextStyle.Small
        }
        SheetSearchField {
            id: search
            objectName: "recitersSearch"
            width: parent.width
            hint: rs.texts.searchHint
            text: rs.searchText
            onTextEdited: rs.setSearchText(search.text)
        }
        Item {
            visible: rs.loading
            width: parent.width
            height: visible ? 220 : 0
            GoldSpinner {
                anchors.centerIn: parent
            }
        }
        ErrorTile {
            objectName: "recitersError"
            visible: rs.errorText.length > 0
            width: parent.width
            message: rs.errorText
        }
    }

    ListView {
        id: list
        objectName: "recitersList"
        Accessible.role: Accessible.List
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        spacing: Theme.spacing.smPlus
        cacheBuffer: 1600
        boundsBehavior: Flickable.DragAndOvershootBounds
        bottomMargin: Math.max(24, height + 1 - contentHeight)
        model: rs.rows

        FocusReveal {
            flickable: list
        }

        VScrollBar {
            flickable: list
        }

        // One row of each kind is declared; only the row's own kind shows.
        delegate: Column {
            id: row
            required property int index
            required property string kind
            required property int ref
            required property string title
            required property string nameAr
            required property string flag
            required property string style
            required property string country
            required property bool active
            x: (list.width - screen.columnWidth) / 2
            width: screen.columnWidth

            ReciterCard {
                objectName: row.kind === "reciter" ? "reciterCard" + row.ref : ""
                visible: row.kind === "reciter"
                width: row.width
                name: row.title
                nameAr: row.nameAr
                flag: row.flag
                styleText: row.style
                country: row.country
                current: row.active
                arabicFamily: rs.texts.arabicFamily
                onClicked: rs.selectReciter(row.ref)
            }
            VText {
                visible: row.kind === "section"
                topPadding: Theme.spacing.xsPlus
                text: row.title
                color: screen.colors.text3
                textStyle: TextStyle.Caption
                font.weight: Font.Bold
                font.letterSpacing: 1.2
            }
            VText {
                objectName: row.kind === "count" ? "recitersCount" : ""
                visible: row.kind === "count"
                text: row.title
                color: screen.colors.text2
                textStyle: TextStyle.Small
            }
            LibraryMessageBox {
                objectName: row.kind === "empty" ? "recitersEmpty" : ""
                visible: row.kind === "empty"
                width: row.width
                message: row.title
            }
        }
    }

    PullToRefresh {
        flickable: list
        refreshing: rs.refreshing
        onRefresh: rs.startRefresh()
    }
}
