pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// A sheet's rows; a tap closes the sheet with the row's value.
ListView {
    id: list
    Accessible.role: Accessible.List

    property var rows: []
    property SheetPresenter presenter: null

    clip: true
    spacing: Theme.spacing.sm
    model: list.rows
    delegate: SheetOptionTile {
        required property var modelData
        width: list.width
        title: modelData.title
        subtitle: modelData.subtitle
        trailing: modelData.trailing
        selected: modelData.selected
        onClicked: if (list.presenter) list.presenter.pick(modelData.value)
    }
}
