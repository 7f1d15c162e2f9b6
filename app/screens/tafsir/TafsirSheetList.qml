pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// A sheet's rows; a tap closes the sheet with the row's value.
ListView {
    id: list
    Accessible.role: Accessible.List

    property var rows: null
    property SheetPresenter presenter: null

    clip: true
    spacing: Theme.spacing.sm
    model: list.rows
    delegate: SheetOptionTile {
        id: tile
        required property var value
        required title
        required subtitle
        required trailing
        required selected
        width: list.width
        onClicked: if (list.presenter) list.presenter.pick(tile.value)
    }
}
