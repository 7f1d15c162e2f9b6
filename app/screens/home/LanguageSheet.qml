pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The language choice: one row per option, the current one checked.
BottomSheetShell {
    id: sheet
    objectName: "languageSheet"

    required property HomeScreenState home

    presenter: home.presenter
    sheetName: "language"
    // Tall as its content: the title, seven rows and the margins.
    heightShare: Math.min(0.9, (96 + 7 * 62 + 24) / Math.max(1, hostHeight))
    title: L10n.texts.chooseLanguage

    Column {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing.lg
        anchors.rightMargin: Theme.spacing.lg
        spacing: Theme.spacing.xsPlus

        Repeater {
            model: sheet.home.languageRows

            delegate: VButton {
                id: row
                required property int index
                required property string optionLabel
                required property string code
                required property string flag
                required property bool current

                objectName: "languageRow_" + code
                width: parent.width
                implicitHeight: 56
                label: row.optionLabel
                toggles: true
                active: current
                radius: Theme.radius.mdPlus
                padding: Theme.spacing.md
                onClicked: sheet.home.pickLanguage(row.index)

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
                        textStyle: TextStyle.Title
                        face: TextStyle.Emoji
                    }
                    VText {
                        anchors.left: rowFlag.right
                        anchors.leftMargin: Theme.spacing.md
                        anchors.right: pill.left
                        anchors.rightMargin: Theme.spacing.sm
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.optionLabel
                        color: Theme.current.palette.text
                        textStyle: TextStyle.Lead
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        id: pill
                        anchors.right: mark.visible ? mark.left : parent.right
                        anchors.rightMargin: mark.visible ? 8 : 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: codeText.implicitWidth + 16
                        height: 24
                        radius: 12
                        color: Theme.current.tokens.accentSoft
                        VText {
                            id: codeText
                            anchors.centerIn: parent
                            text: row.code
                            color: Theme.current.palette.gold
                            textStyle: TextStyle.Tag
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
    }
}
