pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The quick-actions menu: four entries, each closing the menu before its target opens.
BottomSheetShell {
    id: sheet
    objectName: "quickActionsMenu"

    required property QuickActionsState quick

    presenter: quick.presenter
    sheetName: "quickActions"
    fill: Theme.current.palette.bg3
    maximumWidth: 560
    title: quick.texts.title
    subtitle: quick.texts.subtitle
    // Tall as its content.
    heightShare: Math.min(0.9, (110 + entries.implicitHeight + 24) / Math.max(1, hostHeight))

    Column {
        id: entries
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacing.smPlus

        Repeater {
            model: sheet.quick.entries
            delegate: QuickActionTile {
                id: entry
                required property string key
                required property string glyph
                required property string entryTitle
                required property string entrySubtitle
                objectName: "quickAction_" + key
                width: entries.width
                iconName: glyph
                heading: entryTitle
                detail: entrySubtitle
                onClicked: sheet.quick.chooseEntry(entry.key)
            }
        }
    }
}
