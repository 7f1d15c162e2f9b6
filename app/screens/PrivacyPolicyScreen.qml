pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The privacy summary at "/privacy": fixed texts from its state, nothing to do but read.
Item {
    id: screen
    objectName: "privacyScreen"

    property var page
    readonly property alias scroller: scroller

    readonly property real columnWidth: Math.min(780, width - 32)
    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    PrivacyPolicyScreenState {
        id: ps
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    Flickable {
        id: scroller
        objectName: "privacyScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 40
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        // The keyboard scrolls the text, as there is nothing else to reach.
        activeFocusOnTab: true
        Keys.onDownPressed: scroller.flick(0, -1200)
        Keys.onUpPressed: scroller.flick(0, 1200)
        Accessible.role: Accessible.Document
        Accessible.name: ps.title

        VScrollBar {
            flickable: scroller
        }

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 16
            width: screen.columnWidth
            spacing: Theme.spacing.md

            BackButton {
                anchors.left: parent.left
            }
            VText {
                heading: true
                text: ps.title
                color: screen.colors.text
                textStyle: TextStyle.ScreenTitle
            }
            Rectangle {
                objectName: "privacySummary"
                width: parent.width
                height: summary.implicitHeight + 40
                radius: Theme.radius.xl
                color: screen.tokens.cardFill
                border.width: 1
                border.color: screen.colors.gold
                Column {
                    id: summary
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: Theme.spacing.smPlus
                    VText {
                        width: parent.width
                        text: ps.heading
                        wrapMode: Text.Wrap
                        color: screen.colors.text
                        textStyle: TextStyle.TitleLarge
                    }
                    VText {
                        text: ps.lastUpdated
                        color: screen.colors.text3
                        textStyle: TextStyle.Caption
                    }
                    VText {
                        width: parent.width
                        text: ps.intro
                        wrapMode: Text.Wrap
                        color: screen.colors.text2
                        textStyle: TextStyle.Body
                        lineHeight: 1.3
                    }
                    Repeater {
                        model: ps.highlights
                        delegate: Row {
                            id: highlight
                            required property string modelData
                            width: summary.width
                            spacing: Theme.spacing.smPlus
                            VIcon {
                                name: "checkCircle"
                                size: 18
                                color: screen.colors.gold
                            }
                            VText {
                                width: highlight.width - 28
                                text: highlight.modelData
                                wrapMode: Text.Wrap
                                color: screen.colors.text
                                textStyle: TextStyle.Body
                            }
                        }
                    }
                }
            }
            Item {
                width: 1
                height: 4
            }
            Repeater {
                model: ps.sections
                delegate: Rectangle {
                    id: card
                    required property string title
                    required property string body
                    width: column.width
                    height: cardColumn.implicitHeight + 36
                    radius: Theme.radius.lgPlus
                    color: screen.tokens.cardFill
                    border.width: 1
                    border.color: screen.colors.border
                    Column {
                        id: cardColumn
                        x: 18
                        y: 18
                        width: parent.width - 36
                        spacing: Theme.spacing.sm
                        VText {
                            width: parent.width
                            text: card.title
                            wrapMode: Text.Wrap
                            color: screen.colors.text
                            textStyle: TextStyle.Subtitle
                        }
                        VText {
                            width: parent.width
                            text: card.body
                            wrapMode: Text.Wrap
                            color: screen.colors.text2
                            textStyle: TextStyle.Body
                            lineHeight: 1.4
                        }
                    }
                }
            }
        }
    }
}
