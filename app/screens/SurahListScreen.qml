pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The listening tab at "/surahs": every rule and text comes from its state; this file lays it out.
Item {
    id: screen
    objectName: "surahListScreen"

    property var page
    readonly property alias listState: ls
    readonly property real columnWidth: Math.min(860, width - 32)
    readonly property themePaletteColors colors: Theme.current.palette

    SurahListScreenState {
        id: ls
        onMessage: text => toast.show(text)
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    Column {
        id: top
        x: (screen.width - width) / 2
        y: 16
        width: screen.columnWidth
        spacing: Theme.spacing.md

        Item {
            width: parent.width
            height: 44
            VText {
                heading: true
                objectName: "surahListTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: ls.title
                color: screen.colors.text
                textStyle: TextStyle.Display
            }
            VPillButton {
                objectName: "juzPill"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: ls.juzPill !== ""
                text: ls.juzPill
                iconName: "close"
                iconSize: 14
                textStyle: TextStyle.Small
                onClicked: ls.clearJuz()
            }
        }

        SheetSearchField {
            objectName: "surahSearch"
            width: parent.width
            hint: ls.searchHint
            Component.onCompleted: text = ls.searchText
            onTextChanged: ls.setSearch(text)
        }

        ListView {
            id: chipLine
            objectName: "surahChips"
            Accessible.role: Accessible.List
            width: parent.width
            height: 36
            orientation: ListView.Horizontal
            spacing: Theme.spacing.sm
            clip: true
            model: ls.chips
            delegate: SurahFilterChip {
                required property int index
                required property string chipLabel
                required property bool selected
                required property string tone
                height: 36
                text: chipLabel
                chosen: selected
                toneColor: tone === "meccan" ? screen.colors.meccan
                                             : tone === "medinan" ? screen.colors.medinan : screen.colors.gold
                onClicked: ls.tapChip(index)
            }
        }
    }

    ListView {
        id: list
        objectName: "surahList"
        Accessible.role: Accessible.List
        anchors.top: top.bottom
        anchors.topMargin: Theme.spacing.md
        anchors.bottom: parent.bottom
        x: (screen.width - screen.columnWidth) / 2
        width: screen.columnWidth
        clip: true
        spacing: Theme.spacing.sm
        boundsBehavior: Flickable.DragAndOvershootBounds
        bottomMargin: Theme.spacing.xl
        model: ls.rows
        delegate: SurahRow {
            required property int surahId
            required property string arabicName
            required property string nameEn
            required property string meta
            required property bool meccan
            required property string revelationText
            required property string playLabel
            width: list.width
            number: surahId
            title: nameEn
            details: meta
            arabic: arabicName
            arabicFamily: ls.arabicFamily
            isMeccan: meccan
            badge: revelationText
            playText: playLabel
            onOpened: ls.openSurah(surahId)
            onPlayed: ls.playSurah(surahId)
        }

        VScrollBar {
            flickable: list
        }
    }

    // The list's other states, where the rows would be.
    Item {
        objectName: "surahListState"
        anchors.top: top.bottom
        anchors.topMargin: Theme.spacing.md
        x: list.x
        width: list.width
        height: ls.loading ? 220 : (ls.hasError ? errorBox.height : 180)
        visible: !ls.hasSurahs
        GoldSpinner {
            anchors.centerIn: parent
            visible: ls.loading
        }
        ErrorTile {
            id: errorBox
            objectName: "surahListError"
            width: parent.width
            visible: ls.hasError
            message: ls.errorText
        }
        VText {
            objectName: "surahListEmpty"
            anchors.centerIn: parent
            visible: !ls.loading && !ls.hasError
            text: ls.emptyText
            color: screen.colors.text2
            textStyle: TextStyle.Lead
            font.weight: Font.Normal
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
