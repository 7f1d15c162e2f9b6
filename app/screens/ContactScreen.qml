pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The operators' contact settings at "/contact", each channel to open or copy.
Item {
    id: screen
    objectName: "contactScreen"

    property var page
    readonly property alias contactState: cs
    readonly property alias scroller: scroller

    readonly property real columnWidth: Math.min(780, width - 32)
    readonly property themeTokens tokens: Theme.current.tokens
    readonly property themePaletteColors colors: Theme.current.palette

    ContactScreenState {
        id: cs
        onMessageRequested: text => toast.show(text)
    }

    Rectangle {
        anchors.fill: parent
        color: screen.colors.bg
    }

    Flickable {
        id: scroller
        objectName: "contactScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(column.height + 40, height + 1)
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds

        FocusReveal {
            flickable: scroller
        }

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
                text: cs.texts.title
                color: screen.colors.text
                textStyle: TextStyle.ScreenTitle
            }
            Item {
                objectName: "contactLoading"
                visible: cs.loading
                width: parent.width
                height: visible ? 220 : 0
                GoldSpinner {
                    anchors.centerIn: parent
                }
            }
            ErrorTile {
                objectName: "contactError"
                visible: cs.errorText.length > 0
                width: parent.width
                message: cs.errorText
            }
            Rectangle {
                objectName: "contactHeader"
                visible: cs.hasConfig
                width: parent.width
                height: visible ? headerColumn.implicitHeight + 36 : 0
                radius: Theme.radius.xl
                color: screen.tokens.cardFill
                border.width: 1
                border.color: screen.tokens.accentBorder
                Row {
                    x: 18
                    y: 18
                    width: parent.width - 36
                    spacing: Theme.spacing.mdPlus
                    Rectangle {
                        width: 48
                        height: 48
                        radius: Theme.radius.mdPlus
                        color: screen.tokens.accentFaint
                        VIcon {
                            anchors.centerIn: parent
                            name: "contactSupport"
                            size: 26
                            color: screen.colors.gold
                        }
                    }
                    Column {
                        id: headerColumn
                        width: parent.width - 62
                        spacing: Theme.spacing.xsPlus
                        VText {
                            heading: true
                            width: parent.width
                            text: cs.heading
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            color: screen.colors.text
                            textStyle: TextStyle.Title
                        }
                        VText {
                            width: parent.width
                            text: cs.subheading
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            color: screen.colors.text2
                            textStyle: TextStyle.Body
                        }
                        VText {
                            width: parent.width
                            visible: cs.details.length > 0
                            text: cs.details
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            color: screen.colors.text2
                            textStyle: TextStyle.Body
                            lineHeight: 1.3
                        }
                    }
                }
            }
            LibraryMessageBox {
                objectName: "contactPanel"
                visible: cs.panelText.length > 0
                width: parent.width
                message: cs.panelText
            }
            Repeater {
                model: cs.channels
                delegate: ContactChannelTile {
                    id: channel
                    required property int index
                    required property int ref
                    required property string label
                    required property string glyph
                    // The tile's own properties, set from the row's roles of the same names.
                    required value
                    required copyName
                    objectName: "channel" + index
                    width: column.width
                    iconName: channel.glyph
                    channelLabel: channel.label
                    copyText: cs.texts.copy
                    onClicked: cs.openChannel(channel.ref)
                    onCopyRequested: cs.copyChannel(channel.ref)
                }
            }
            VText {
                objectName: "updatedLine"
                visible: cs.updatedLine.length > 0
                text: cs.updatedLine
                color: screen.colors.text3
                textStyle: TextStyle.Caption
            }
        }
    }

    PullToRefresh {
        flickable: scroller
        refreshing: cs.refreshing
        onRefresh: cs.startRefresh()
    }

    TransientMessage {
        id: toast
    }
}
