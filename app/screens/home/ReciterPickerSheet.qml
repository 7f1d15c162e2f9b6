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
            anchors.margins: Theme.spacing.lg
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
            anchors.topMargin: Theme.spacing.md
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: Theme.spacing.lg
            anchors.rightMargin: Theme.spacing.lg
            clip: true
            spacing: Theme.spacing.sm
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
                radius: Theme.radius.lg
                padding: Theme.spacing.md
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
                        textStyle: TextStyle.TitleLarge
                        face: TextStyle.Emoji
                    }
                    Column {
                        anchors.left: rowFlag.right
                        anchors.leftMargin: Theme.spacing.md
                        anchors.right: mark.left
                        anchors.rightMargin: Theme.spacing.sm
                        anchors.verticalCenter: parent.verticalCenter
                        VText {
                            width: parent.width
                            text: row.name
                            color: Theme.current.palette.text
                            textStyle: TextStyle.Lead
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        VText {
                            width: parent.width
                            text: row.metaLine
                            color: Theme.current.palette.text2
                            textStyle: TextStyle.Caption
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
            textStyle: TextStyle.Body
        }
    }
}
