pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Vorlan

// The prayer times at "/prayer-times": every text and rule comes from its state; this file lays
// it out. One scrolling page shows the loading view, the error view or today's times.
Item {
    id: screen
    objectName: "prayerTimesScreen"

    property var page
    readonly property alias prayerState: ps
    readonly property alias scroller: scroller

    readonly property real columnWidth: Math.min(760, width - 32)
    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    PrayerTimesScreenState {
        id: ps
        onMessage: text => toast.show(text)
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    Flickable {
        id: scroller
        objectName: "prayerScroller"
        anchors.fill: parent
        contentWidth: width
        // Always scrollable, so the page can be pulled down also when it fits.
        contentHeight: Math.max(column.height + 40, height + 1)
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds

        FocusReveal {
            flickable: scroller
        }

        VScrollBar {
            flickable: scroller
            minimumSize: 0.04
        }

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 16
            width: screen.columnWidth
            spacing: Theme.spacing.mdPlus

            BackButton {
                anchors.left: parent.left
            }

            // ---- Loading ----
            Item {
                objectName: "prayerLoading"
                visible: ps.loading
                width: parent.width
                height: visible ? Math.max(240, scroller.height - 80) : 0
                GoldSpinner {
                    anchors.centerIn: parent
                }
            }

            // ---- Error ----
            Rectangle {
                id: errorCard
                objectName: "prayerError"
                visible: ps.hasError
                width: parent.width
                height: visible ? errorColumn.implicitHeight + 40 : 0
                radius: Theme.radius.xlPlus
                color: screen.colors.bg2
                border.width: 1
                border.color: screen.colors.border
                Column {
                    id: errorColumn
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: Theme.spacing.md
                    VText {
                        heading: true
                        width: parent.width
                        text: ps.texts.errorTitle
                        horizontalAlignment: Text.AlignLeft
                        color: screen.colors.text
                        textStyle: TextStyle.TitleLarge
                        font.weight: Font.ExtraBold
                    }
                    VText {
                        objectName: "prayerErrorText"
                        width: parent.width
                        text: ps.errorText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: screen.colors.text2
                        textStyle: TextStyle.Body
                    }
                    SheetSaveButton {
                        objectName: "retryButton"
                        width: Math.min(parent.width, 200)
                        implicitHeight: 44
                        text: ps.texts.retry
                        onClicked: ps.refresh()
                    }
                }
            }

            // ---- Today's times ----
            Column {
                objectName: "prayerContent"
                visible: ps.hasSnapshot
                width: parent.width
                spacing: Theme.spacing.mdPlus

                // The title row.
                Item {
                    objectName: "prayerTitleRow"
                    width: parent.width
                    height: Math.max(titleText.implicitHeight, 48)
                    VText {
                        heading: true
                        id: titleText
                        anchors.left: parent.left
                        anchors.right: gear.left
                        anchors.rightMargin: Theme.spacing.md
                        anchors.verticalCenter: parent.verticalCenter
                        text: ps.texts.title
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        color: screen.colors.text
                        textStyle: TextStyle.Display
                    }
                    VIconButton {
                        id: gear
                        objectName: "prayerSettingsButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 46
                        height: 46
                        radius: 23
                        iconName: "gear"
                        iconSize: 22
                        fill: screen.tokens.accentSoft
                        hoverFill: screen.tokens.accentHover
                        borderColor: screen.tokens.accentBorder
                        iconColor: screen.colors.gold
                        label: ps.texts.settingsTooltip
                        C.ToolTip.visible: gear.hovered
                        C.ToolTip.text: ps.texts.settingsTooltip
                        C.ToolTip.delay: 500
                        onClicked: ps.openPrayerCalculationSettings()
                    }
                }

                // The next-prayer card.
                Rectangle {
                    objectName: "nextPrayerCard"
                    width: parent.width
                    height: nextColumn.implicitHeight + 36
                    radius: Theme.radius.xxl
                    color: screen.colors.bg2
                    border.width: 1
                    border.color: screen.tokens.accentBorder

                    Column {
                        id: nextColumn
                        x: 18
                        y: 18
                        width: parent.width - 36
                        spacing: Theme.spacing.mdPlus

                        Row {
                            width: parent.width
                            spacing: Theme.spacing.mdPlus
                            Rectangle {
                                width: 52
                                height: 52
                                radius: Theme.radius.lg
                                color: screen.tokens.accentChipFill
                                border.width: 1
                                border.color: screen.tokens.accentChipBorder
                                VIcon {
                                    anchors.centerIn: parent
                                    name: "twilight"
                                    size: 28
                                    color: screen.colors.gold
                                }
                            }
                            Column {
                                width: parent.width - 66
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: Theme.spacing.xxs
                                VText {
                                    width: parent.width
                                    text: ps.texts.nextUp
                                    horizontalAlignment: Text.AlignLeft
                                    color: screen.colors.text3
                                    textStyle: TextStyle.Small
                                    font.weight: Font.DemiBold
                                }
                                VText {
                                    objectName: "prayerHeadline"
                                    width: parent.width
                                    text: ps.headline
                                    horizontalAlignment: Text.AlignLeft
                                    wrapMode: Text.Wrap
                                    color: screen.colors.text
                                    textStyle: TextStyle.Headline
                                }
                            }
                        }

                        Flow {
                            objectName: "prayerControls"
                            width: parent.width
                            spacing: Theme.spacing.smPlus

                            // 12h / 24h
                            Rectangle {
                                objectName: "timeFormatToggle"
                                width: formatRow.implicitWidth + 8
                                height: 40
                                radius: 20
                                color: screen.colors.bg3
                                border.width: 1
                                border.color: screen.colors.border
                                Row {
                                    id: formatRow
                                    anchors.centerIn: parent
                                    spacing: Theme.spacing.xxs
                                    Repeater {
                                        model: [false, true]
                                        VButton {
                                            id: formatChip
                                            required property bool modelData
                                            readonly property bool chosen: ps.use24HourTime === modelData
                                            objectName: modelData ? "format24h" : "format12h"
                                            text: modelData ? ps.texts.twentyFourHour : ps.texts.twelveHour
                                            toggles: true
                                            active: chosen
                                            implicitWidth: 50
                                            implicitHeight: 32
                                            radius: 16
                                            onClicked: ps.setTimeFormat(modelData)
                                            background: Rectangle {
                                                radius: formatChip.radius
                                                color: formatChip.chosen ? screen.tokens.accentChipFill : "transparent"
                                                Behavior on color { ColorAnimation { duration: 180 } }
                                            }
                                            contentItem: VText {
                                                text: formatChip.text
                                                horizontalAlignment: Text.AlignHCenter
                                                verticalAlignment: Text.AlignVCenter
                                                color: formatChip.chosen ? screen.colors.gold : screen.colors.text3
                                                textStyle: TextStyle.Small
                                                font.weight: Font.Bold
                                                Behavior on color { ColorAnimation { duration: 180 } }
                                            }
                                        }
                                    }
                                }
                            }

                            // Prayer alarms on or off.
                            VButton {
                                id: alarmButton
                                objectName: "prayerAlarmButton"
                                label: ps.texts.prayerAlarms + " " + (ps.alarmsEnabled ? ps.texts.on : ps.texts.off)
                                toggles: true
                                active: ps.alarmsEnabled
                                implicitHeight: 40
                                implicitWidth: alarmRow.implicitWidth + 28
                                radius: 20
                                onClicked: ps.togglePrayerNotifications()
                                background: Rectangle {
                                    radius: alarmButton.radius
                                    color: alarmButton.hovered ? screen.colors.bg4 : screen.colors.bg3
                                    border.width: 1
                                    border.color: ps.alarmsEnabled ? screen.tokens.accentChipBorder : screen.colors.border
                                }
                                // qmllint disable deferred-property-id
                                contentItem: Item {
                                    Row {
                                        id: alarmRow
                                        anchors.centerIn: parent
                                        spacing: Theme.spacing.sm
                                        VIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: ps.savingPrayerPreferences ? "spinner" : ps.alarmsEnabled ? "alarmOn" : "alarmOff"
                                            size: 18
                                            color: ps.alarmsEnabled ? screen.colors.gold : screen.colors.text3
                                        }
                                        VText {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: ps.texts.prayerAlarms
                                            color: screen.colors.text
                                            textStyle: TextStyle.Small
                                            font.weight: Font.Bold
                                        }
                                        VText {
                                            objectName: "prayerAlarmState"
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: ps.alarmsEnabled ? ps.texts.on : ps.texts.off
                                            color: ps.alarmsEnabled ? screen.colors.gold : screen.colors.text3
                                            textStyle: TextStyle.Small
                                            font.weight: Font.ExtraBold
                                        }
                                    }
                                }
                            }

                            // qmllint enable deferred-property-id

                            // The alarm preferences sheet.
                            VIconButton {
                                objectName: "prayerAlarmPreferencesButton"
                                width: 40
                                height: 40
                                radius: 20
                                iconName: "tune"
                                iconSize: 18
                                iconColor: screen.colors.gold
                                label: ps.texts.alarmPreferences
                                onClicked: ps.openPrayerNotificationPreferences()
                            }
                        }

                        VText {
                            objectName: "prayerSummary"
                            width: parent.width
                            text: ps.summary
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: screen.colors.text2
                            textStyle: TextStyle.Small
                        }
                        VText {
                            objectName: "prayerCountdown"
                            width: parent.width
                            text: ps.countdownLine
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: screen.colors.gold
                            textStyle: TextStyle.Lead
                        }

                        // The location action: a gold pill, a spinner while the place is found.
                        VButton {
                            id: locationButton
                            objectName: "locationAction"
                            visible: ps.showLocationAction
                            text: ps.locationActionText
                            implicitHeight: 40
                            implicitWidth: locationRow.implicitWidth + 32
                            radius: 20
                            onClicked: ps.requestPreciseLocation()
                            Behavior on implicitWidth { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                            background: Rectangle {
                                radius: locationButton.radius
                                color: screen.colors.gold
                                opacity: ps.requestingLocation ? 0.8 : locationButton.hovered ? 0.92 : 1
                                Behavior on opacity { NumberAnimation { duration: 180 } }
                            }
                            // qmllint disable deferred-property-id
                            contentItem: Item {
                                Row {
                                    id: locationRow
                                    anchors.centerIn: parent
                                    spacing: Theme.spacing.sm
                                    VIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: ps.requestingLocation ? "spinner" : "location"
                                        size: 18
                                        color: screen.tokens.sheetButtonText
                                    }
                                    VText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: locationButton.text
                                        color: screen.tokens.sheetButtonText
                                        textStyle: TextStyle.Small
                                        font.weight: Font.ExtraBold
                                    }
                                }
                            }
                        }
                    }
                }

                // qmllint enable deferred-property-id

                // The date and the place.
                Rectangle {
                    objectName: "prayerPlaceCard"
                    width: parent.width
                    height: Math.max(dateBlock.implicitHeight, placeBlock.implicitHeight) + 32
                    radius: Theme.radius.xl
                    color: screen.colors.bg2
                    border.width: 1
                    border.color: screen.colors.border
                    Column {
                        id: dateBlock
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.spacing.lgPlus
                        anchors.right: rule.left
                        anchors.rightMargin: Theme.spacing.mdPlus
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacing.xs
                        VText {
                            width: parent.width
                            text: ps.texts.dateLabel
                            horizontalAlignment: Text.AlignLeft
                            color: screen.colors.text3
                            textStyle: TextStyle.Caption
                        }
                        VText {
                            width: parent.width
                            text: ps.dateValue
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            color: screen.colors.text
                            textStyle: TextStyle.Lead
                        }
                    }
                    Rectangle {
                        id: rule
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: parent.height - 28
                        color: screen.colors.border
                    }
                    Column {
                        id: placeBlock
                        anchors.left: rule.right
                        anchors.leftMargin: Theme.spacing.mdPlus
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.spacing.lgPlus
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacing.xs
                        VText {
                            width: parent.width
                            text: ps.placeLabel
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            color: screen.colors.text3
                            textStyle: TextStyle.Caption
                        }
                        VText {
                            width: parent.width
                            text: ps.placeValue
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            color: screen.colors.text
                            textStyle: TextStyle.Lead
                        }
                    }
                }

                // The seven times.
                Repeater {
                    model: ps.rows
                    Rectangle {
                        id: timeRow
                        required property int index
                        required property string label
                        required property string time
                        required property string icon
                        required property bool next
                        objectName: "prayerRow" + index
                        width: column.width
                        height: 62
                        radius: Theme.radius.lgPlus
                        color: next ? screen.tokens.accentChipFill : screen.colors.bg2
                        border.width: 1
                        border.color: next ? screen.colors.gold : screen.colors.border
                        Rectangle {
                            id: rowTile
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spacing.md
                            anchors.verticalCenter: parent.verticalCenter
                            width: 38
                            height: 38
                            radius: Theme.radius.md
                            color: timeRow.next ? screen.tokens.accentChipFill : screen.colors.bg3
                            VIcon {
                                anchors.centerIn: parent
                                name: timeRow.icon
                                size: 20
                                color: timeRow.next ? screen.colors.gold : screen.colors.text2
                            }
                        }
                        VText {
                            anchors.left: rowTile.right
                            anchors.leftMargin: Theme.spacing.md
                            anchors.right: rowEnd.left
                            anchors.rightMargin: Theme.spacing.md
                            anchors.verticalCenter: parent.verticalCenter
                            text: timeRow.label
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            color: screen.colors.text
                            textStyle: TextStyle.Subtitle
                        }
                        Row {
                            id: rowEnd
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.spacing.lg
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Theme.spacing.smPlus
                            Rectangle {
                                objectName: "nextBadge"
                                visible: timeRow.next
                                anchors.verticalCenter: parent.verticalCenter
                                width: badge.implicitWidth + 16
                                height: 22
                                radius: 11
                                color: screen.colors.gold
                                VText {
                                    id: badge
                                    anchors.centerIn: parent
                                    text: ps.texts.nextBadge
                                    color: screen.tokens.sheetButtonText
                                    textStyle: TextStyle.Tag
                                    font.weight: Font.ExtraBold
                                }
                            }
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: timeRow.time
                                color: timeRow.next ? screen.colors.gold : screen.colors.text
                                textStyle: TextStyle.Subtitle
                                font.weight: Font.ExtraBold
                            }
                        }
                    }
                }
            }
        }
    }

    PullToRefresh {
        flickable: scroller
        refreshing: ps.refreshing
        onRefresh: ps.refresh()
    }

    PrayerCalculationSheet {
        presenter: ps.presenter
    }
    PrayerAlarmSheet {
        presenter: ps.presenter
    }

    TransientMessage {
        id: toast
    }
}
