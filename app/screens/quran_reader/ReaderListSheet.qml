pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// One of the reader's four pickers: an optional search field, then the tiles its state lists.
// Every text, the filter and the sort come from the state; a tap picks the tile's value.
BottomSheetShell {
    id: sheet

    property QuranReaderSheets sheets: null
    property bool searchable: false

    presenter: sheets ? sheets.presenter : null
    title: sheets ? sheets.title : ""
    subtitle: sheets ? sheets.subtitle : ""

    Item {
        anchors.fill: parent

        SheetSearchField {
            id: field
            objectName: sheet.sheetName + "Search"
            visible: sheet.searchable
            width: parent.width
            height: visible ? implicitHeight : 0
            hint: sheet.sheets ? sheet.sheets.hint : ""
            onTextChanged: if (sheet.sheets) sheet.sheets.setSearch(text)
        }
        Connections {
            target: sheet.sheets
            // Each opening starts with an empty search.
            function onSearchChanged() {
                if (sheet.sheets.search === "" && field.text.trim() !== "")
                    field.text = ""
            }
        }

        ListView {
            id: list
            objectName: sheet.sheetName + "List"
            Accessible.role: Accessible.List
            anchors.top: field.bottom
            anchors.topMargin: sheet.searchable ? 14 : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            spacing: Theme.spacing.smPlus
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.sheets ? sheet.sheets.tiles : null

            FocusReveal {
                flickable: list
            }

            delegate: SheetOptionTile {
                id: tile
                required property int index
                required title
                required subtitle
                required trailing
                required tag
                required selected
                width: ListView.view.width
                onClicked: sheet.sheets.pickTile(tile.index)
            }
        }
    }
}
