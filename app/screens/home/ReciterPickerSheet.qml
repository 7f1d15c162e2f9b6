pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The reciter picker: a search field over the matching reciters.
BottomSheetShell {
    id: sheet
    objectName: "reciterPickerSheet"

    required property HomeScreenState home

    presenter: home.presenter
    sheetName: "reciterPicker"
    heightShare: 0.78
    title: L10n.texts.chooseReciter

    Item {
        anchors.fill: parent

        SheetSearchField {
            id: search
            objectName: "reciterSearch"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            y: 4
            hint: sheet.home.texts.searchReciter
            text: sheet.home.pickerSearch
            onTextEdited: sheet.home.pickerSearch = text
        }

        ListView {
            id: list
            objectName: "reciterPickerList"
            Accessible.role: Accessible.List
            anchors.top: search.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 8
            model: sheet.home.pickerRows
            activeFocusOnTab: false

            delegate: VButton {
                id: row
                required property string reciterId
                required property string flag
                required property string name
                required property string metaLine
                required property bool current

                objectName: "pickerRow_" + reciterId
                width: ListView.view.width
                label: name
                toggles: true
                active: current
                radius: 16
                padding: 12
                implicitHeight: 62
                onClicked: sheet.home.pickReciter(row.reciterId)

                background: Rectangle {
                    radius: row.radius
                    color: row.down ? Theme.current.palette.bg4
                                    : (row.hovered ? Theme.current.tokens.cardFill : Theme.current.palette.bg2)
                    border.width: 1
                    border.color: row.current ? Theme.current.tokens.accentBorder : Theme.current.palette.border
                }
                // qmllint disable deferred-property-id
                contentItem: Item {
                    VText {
                        heading: true
                        id: rowFlag
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.flag
                        font.pixelSize: 22
                    }
                    Column {
                        anchors.left: rowFlag.right
                        anchors.leftMargin: 12
                        anchors.right: mark.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        VText {
                            width: parent.width
                            text: row.name
                            color: Theme.current.palette.text
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        VText {
                            width: parent.width
                            text: row.metaLine
                            color: Theme.current.palette.text2
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            elide: Text.ElideRight
                        }
                    }
                    VIcon {
                        id: mark
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.current
                        name: "check"
                        size: 20
                        color: Theme.current.palette.gold
                    }
                }
            }
        }

        VText {
            objectName: "pickerEmpty"
            anchors.centerIn: list
            visible: list.count === 0
            text: sheet.home.texts.noReciterMatch
            color: Theme.current.palette.text2
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
}
