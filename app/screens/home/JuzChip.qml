import QtQuick
import Vorlan

// The place of one juz chip in the home's juz row. The chip is made once its place comes near
// the row's view or Tab reaches it, and kept: the places hold the Tab order and the mirrored
// start for the chips not made yet. Not a bound file: Qt 6.4's Loader cannot make a bound
// inline component.
FocusScope {
    id: place

    property int juz: 0
    // The row the place scrolls in, and whether it has been brought to its start.
    property Flickable row: null
    property bool placed: false
    signal opened(int juz)

    // In view, or a chip's width from it, so that a flick shows the next one made.
    readonly property bool near: placed && row !== null && x + 2 * width >= row.contentX
                                 && x - width <= row.contentX + row.width
    property bool made: false

    width: 64
    height: 64
    activeFocusOnTab: !made
    onActiveFocusChanged: if (activeFocus) made = true
    onNearChanged: if (near) made = true

    Loader {
        id: maker
        anchors.fill: parent
        active: place.made
        // Reached by Tab before it was made: the chip takes the focus as Tab gives it.
        onLoaded: {
            const chip = maker.item
            if (place.activeFocus)
                chip.forceActiveFocus(Qt.TabFocusReason)
        }
        // The chip reads its place by its id, which the linter takes for unqualified in a file
        // without bound components.
        // qmllint disable unqualified
        sourceComponent: Component {
            VButton {
                id: chip
                objectName: "juzChip_" + place.juz
                radius: Theme.radius.lg
                label: L10n.texts.juzLabel + " " + place.juz
                onClicked: place.opened(place.juz)
                background: Rectangle {
                    radius: chip.radius
                    color: chip.down ? Theme.current.palette.bg4 : Theme.current.palette.bg3
                    border.width: 1
                    border.color: Theme.current.palette.border
                }
                // qmllint disable deferred-property-id
                contentItem: Column {
                    spacing: 0
                    topPadding: Theme.spacing.smPlus
                    VText {
                        objectName: "juzNumber"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: place.juz
                        color: Theme.current.palette.gold
                        textStyle: TextStyle.Title
                    }
                    VText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: L10n.texts.juzLabel
                        color: Theme.current.palette.text2
                        textStyle: TextStyle.Tag
                        font.weight: Font.Normal
                    }
                }
            }
        }
    }
}
