pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The next prayer: a placeholder while loading or failed, else the scenic panel over the day's
// timeline. Every colour comes from the state's backdrop and the theme's home tokens.
VButton {
    id: card
    objectName: "prayerCard"

    required property HomeScreenState home
    readonly property themeHome look: Theme.current.home
    readonly property bool loaded: home.prayerCardState === 2

    label: loaded ? home.texts.nextPrayer + ": " + home.nextPrayerName + ", " + home.nextPrayerTime
                  : home.prayerPlaceholder
    // The loading placeholder has no tap.
    enabled: home.prayerCardState !== 0
    focusPolicy: home.prayerCardState !== 0 ? Qt.StrongFocus : Qt.NoFocus
    radius: Theme.radius.xxl
    implicitHeight: loaded ? 204 + 12 + 76 : 84
    onClicked: home.openPrayerCard()

    background: Item {}

    // qmllint disable deferred-property-id

    contentItem: Item {
        // ---- Placeholder ----
        Rectangle {
            objectName: "prayerPlaceholder"
            anchors.fill: parent
            visible: !card.loaded
            radius: Theme.radius.xl
            color: card.look.placeholderFill
            border.width: 1
            border.color: card.look.timelineBorder
            Rectangle {
                id: clockTile
                objectName: "cardBadge"
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacing.lg
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 48
                radius: Theme.radius.mdPlus
                color: card.look.placeholderTile
                VIcon {
                    anchors.centerIn: parent
                    name: "clock"
                    size: 24
                    color: card.look.prayerGold
                }
            }
            VText {
                anchors.left: clockTile.right
                anchors.leftMargin: Theme.spacing.mdPlus
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacing.lg
                anchors.verticalCenter: parent.verticalCenter
                text: card.home.prayerPlaceholder
                color: card.look.prayerName
                wrapMode: Text.WordWrap
                textStyle: TextStyle.Lead
                face: TextStyle.Card
                font.weight: Font.DemiBold
            }
        }

        // ---- Scenic panel ----
        // Made once the times are known, and kept: its sky is the first screen's one drawing with
        // shapes, and a first start, which has no times yet, then need not load that module.
        Loader {
            id: panel
            objectName: "prayerPanel"
            active: card.loaded || status === Loader.Ready
            visible: card.loaded
            width: parent.width
            height: 204
            Component.onCompleted: setSource(Qt.resolvedUrl("PrayerScenePanel.qml"), {card: card})
        }

        // ---- Timeline ----
        Rectangle {
            id: bar
            objectName: "prayerTimeline"
            visible: card.loaded
            y: 204 + 12
            width: parent.width
            height: 76
            radius: Theme.radius.xl
            color: card.look.timelineFill
            border.width: 1
            border.color: card.look.timelineBorder

            Row {
                id: chips
                anchors.fill: parent
                anchors.margins: Theme.spacing.xsPlus
                readonly property int totalFlex: {
                    let total = 0
                    for (let i = 0; i < timelineRepeater.count; ++i)
                        total += card.home.timeline.get(i).flex
                    return Math.max(1, total)
                }
                Repeater {
                    id: timelineRepeater
                    model: card.home.timeline
                    delegate: Rectangle {
                        id: chip
                        required property string key
                        required property string label
                        required property string time
                        required property string icon
                        required property bool active
                        required property int flex

                        objectName: "timelineChip_" + key
                        width: chips.width * flex / chips.totalFlex
                        height: chips.height
                        radius: Theme.radius.mdPlus
                        color: active ? card.look.chipActiveFill : card.look.clear
                        border.width: active ? 1 : 0
                        border.color: card.look.chipActiveBorder
                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 6
                            spacing: Theme.spacing.xxs
                            VIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: chip.icon
                                size: chip.active ? 20 : 17
                                color: chip.active ? card.look.prayerGold : card.look.chipText
                            }
                            VText {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: chip.label
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: chip.active ? card.look.prayerGold : card.look.chipText
                                face: TextStyle.Card
                                textStyle: chip.active ? TextStyle.Caption : TextStyle.Tag
                                font.weight: chip.active ? Font.ExtraBold : Font.DemiBold
                            }
                            VText {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: chip.time
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: chip.active ? card.look.prayerGold : card.look.chipText
                                face: TextStyle.Card
                                textStyle: chip.active ? TextStyle.Caption : TextStyle.Tag
                                font.weight: chip.active ? Font.Bold : Font.Medium
                            }
                        }
                    }
                }
            }
        }
    }
}
