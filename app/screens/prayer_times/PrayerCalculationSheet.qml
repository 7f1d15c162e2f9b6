pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The calculation settings sheet: the method and the Asr school, saved only by its button.
BottomSheetShell {
    id: sheet
    objectName: "prayerCalculationSheet"

    sheetName: "prayerCalculation"
    heightShare: 0.72
    title: cs.title
    subtitle: cs.subtitle

    PrayerCalculationSheetState {
        id: cs
        arguments: sheet.presenter ? sheet.presenter.arguments : ({})
    }

    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: L10n.rightToLeft
        LayoutMirroring.childrenInherit: true

        Flickable {
            id: scroller
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: save.top
            anchors.bottomMargin: Theme.spacing.md
            contentWidth: width
            contentHeight: body.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            VScrollBar {
                flickable: scroller
            }

            FocusReveal {
                flickable: scroller
            }

            Column {
                id: body
                width: scroller.width
                spacing: Theme.spacing.md

                VText {
                    width: parent.width
                    text: cs.methodSection
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.current.palette.text
                    textStyle: TextStyle.Lead
                    font.weight: Font.ExtraBold
                }
                Flow {
                    objectName: "methodChips"
                    width: parent.width
                    spacing: Theme.spacing.sm
                    Repeater {
                        model: cs.methods
                        PrayerChip {
                            required property int index
                            required property string optionId
                            required property string title
                            required property bool chosen
                            objectName: "methodChip" + index
                            text: title
                            selected: chosen
                            onClicked: cs.chooseMethod(optionId)
                        }
                    }
                }
                VText {
                    width: parent.width
                    topPadding: Theme.spacing.xsPlus
                    text: cs.schoolSection
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.current.palette.text
                    textStyle: TextStyle.Lead
                    font.weight: Font.ExtraBold
                }
                Flow {
                    objectName: "schoolChips"
                    width: parent.width
                    spacing: Theme.spacing.sm
                    Repeater {
                        model: cs.schools
                        PrayerChip {
                            required property int index
                            required property string optionId
                            required property string title
                            required property bool chosen
                            objectName: "schoolChip" + index
                            text: title
                            selected: chosen
                            onClicked: cs.chooseSchool(optionId)
                        }
                    }
                }
            }
        }

        SheetSaveButton {
            id: save
            objectName: "saveCalculationButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: cs.saveText
            onClicked: if (sheet.presenter) sheet.presenter.pick(cs.result())
        }
    }
}
