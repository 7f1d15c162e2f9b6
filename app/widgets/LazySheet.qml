import QtQuick
import Vorlan

// A sheet made the first time its presenter asks for it, and kept from then on. Named by its file,
// not by its type, so that neither the sheet nor what it imports loads with the first screen. The
// sheet's own `wanted` opens it as soon as it is made.
Loader {
    id: loader

    property SheetPresenter presenter: null
    property string sheetName: ""
    // The sheet's file, and the properties it is made with.
    property url sheet
    property var properties: ({})

    readonly property bool asked: presenter !== null && sheetName !== "" && presenter.sheet === sheetName

    function make() {
        if (loader.status === Loader.Null)
            loader.setSource(loader.sheet, loader.properties)
    }
    onAskedChanged: if (asked) make()
    Component.onCompleted: if (asked) make()
}
