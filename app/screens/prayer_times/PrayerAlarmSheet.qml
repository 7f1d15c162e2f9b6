pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The alarm preferences sheet: the two switches, today's times passed or upcoming, and the five
// daily prayers; saved only by its button.
BottomSheetShell {
    id: sheet
    objectName: "prayerAlarmSheet"

    sheetName: "prayerAlarms"
    heightShare: 0.84
    title: alarmState.title
    subtitle: alarmState.subtitle

    PrayerAlarmSheetState {
        id: alarmState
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

                PrayerSwitchRow {
                    objectName: "enableAlarmsSwitch"
                    width: parent.width
                    title: alarmState.enableTitle
                    subtitle: alarmState.enableSubtitle
                    switchedOn: alarmState.enabled
                    onClicked: alarmState.setEnabled(!alarmState.enabled)
                }
                PrayerSwitchRow {
                    objectName: "jumuahSwitch"
                    width: parent.width
                    title: alarmState.jumuahTitle
                    subtitle: alarmState.jumuahSubtitle
                    switchedOn: alarmState.jumuahReminderEnabled
                    enabled: alarmState.enabled
                    onClicked: alarmState.setJumuahReminderEnabled(!alarmState.jumuahReminderEnabled)
                }

                Rectangle {
                    objectName: "todaysAlerts"
                    visible: alarmState.hasSnapshot
                    width: parent.width
                    height: visible ? alerts.implicitHeight + 28 : 0
                    radius: Theme.radius.lg
                    color: Theme.current.palette.bg3
                    border.width: 1
                    border.color: Theme.current.palette.border

                    Column {
                        id: alerts
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: Theme.spacing.sm
                        VText {
                            width: parent.width
                            text: alarmState.alertsTitle
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.current.palette.text
                            textStyle: TextStyle.Lead
                            font.weight: Font.ExtraBold
                        }
                        VText {
                            width: parent.width
                            text: alarmState.alertsSubtitle
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.current.palette.text3
                            textStyle: TextStyle.Caption
                        }
                        Repeater {
                            model: alarmState.alerts
                            Item {
                                id: alertRow
                                required property int index
                                required property string label
                                required property string time
                                required property bool passed
                                required property string status
                                objectName: "alertRow" + index
                                width: alerts.width
                                height: 30
                                VText {
                                    anchors.left: parent.left
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: alertRow.label
                                    color: Theme.current.palette.text
                                    textStyle: TextStyle.Body
                                    font.weight: Font.Bold
                                }
                                Row {
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: Theme.spacing.smPlus
                                    VText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: alertRow.time
                                        color: Theme.current.palette.text2
                                        textStyle: TextStyle.Body
                                        font.weight: Font.Bold
                                    }
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: pill.implicitWidth + 16
                                        height: 22
                                        radius: 11
                                        color: alertRow.passed ? Theme.current.palette.bg4 : Theme.current.tokens.accentChipFill
                                        VText {
                                            id: pill
                                            anchors.centerIn: parent
                                            text: alertRow.status
                                            color: alertRow.passed ? Theme.current.palette.text3 : Theme.current.palette.gold
                                            textStyle: TextStyle.Tag
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                VText {
                    width: parent.width
                    text: alarmState.chooseTitle
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.current.palette.text
                    textStyle: TextStyle.Lead
                    font.weight: Font.ExtraBold
                }
                Flow {
                    objectName: "prayerChips"
                    width: parent.width
                    spacing: Theme.spacing.sm
                    Repeater {
                        model: alarmState.prayers
                        PrayerChip {
                            required property int index
                            required property string name
                            required property string title
                            required property bool chosen
                            objectName: "prayerChip" + index
                            text: title
                            selected: chosen
                            enabled: alarmState.enabled
                            onClicked: alarmState.togglePrayer(name)
                        }
                    }
                }
            }
        }

        SheetSaveButton {
            id: save
            objectName: "saveAlarmsButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: alarmState.saveText
            onClicked: if (sheet.presenter) sheet.presenter.pick(alarmState.result())
        }
    }
}
