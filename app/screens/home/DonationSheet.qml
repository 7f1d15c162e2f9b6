pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The donation sheet: what one request for the donation settings brought. Everything it shows
// and does comes from the opening's state; a tap outside closes it.
BottomSheetShell {
    id: sheet
    objectName: "donationSheet"

    required property QuickActionsState quick

    presenter: quick.presenter
    sheetName: "donation"
    draggable: false
    fill: Theme.current.palette.bg3
    property real bodyHeight: 300
    heightShare: Math.min(0.88, (bodyHeight + 56) / Math.max(1, hostHeight))

    Repeater {
        model: sheet.quick.donation ? [sheet.quick.donation] : []

        delegate: Flickable {
            id: scroller
            required property DonationSheetState modelData
            readonly property DonationSheetState ds: modelData

            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            contentWidth: width
            contentHeight: body.implicitHeight + 8
            clip: true
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            Component.onCompleted: sheet.bodyHeight = Qt.binding(() => body.implicitHeight + 8)

            FocusReveal {
                flickable: scroller
            }

            Column {
                id: body
                width: scroller.width
                spacing: Theme.spacing.md

                Item {
                    objectName: "donationWaiting"
                    visible: scroller.ds.status === DonationSheetState.Waiting
                    width: parent.width
                    height: visible ? 250 : 0
                    GoldSpinner {
                        anchors.centerIn: parent
                    }
                }
                Item {
                    objectName: "donationFailed"
                    visible: scroller.ds.status === DonationSheetState.Failed
                    width: parent.width
                    height: visible ? 250 : 0
                    VText {
                        anchors.centerIn: parent
                        width: parent.width - 32
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: scroller.ds.texts.loadFailed
                        color: Theme.current.palette.text2
                        textStyle: TextStyle.Body
                    }
                }

                Rectangle {
                    objectName: "donationHeader"
                    visible: scroller.ds.status === DonationSheetState.Loaded
                    width: parent.width
                    height: visible ? headerRow.implicitHeight + 32 : 0
                    radius: Theme.radius.lgPlus
                    color: Theme.current.tokens.accentFaint
                    border.width: 1
                    border.color: Theme.current.tokens.accentBorder
                    Row {
                        id: headerRow
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: Theme.spacing.md
                        Rectangle {
                            width: 44
                            height: 44
                            radius: Theme.radius.mdPlus
                            color: Theme.current.tokens.accentSoft
                            VIcon {
                                anchors.centerIn: parent
                                name: "heart"
                                size: 24
                                color: Theme.current.palette.gold
                            }
                        }
                        Column {
                            width: parent.width - 56
                            spacing: Theme.spacing.xs
                            VText {
                                heading: true
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: scroller.ds.title
                                textFormat: Text.PlainText
                                color: Theme.current.palette.text
                                textStyle: TextStyle.Title
                                font.weight: Font.ExtraBold
                            }
                            VText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: scroller.ds.subtitle
                                textFormat: Text.PlainText
                                color: Theme.current.palette.text2
                                textStyle: TextStyle.Small
                            }
                        }
                    }
                }

                LibraryMessageBox {
                    objectName: "donationPaused"
                    visible: scroller.ds.showPaused
                    width: parent.width
                    message: scroller.ds.texts.paused
                }

                Rectangle {
                    objectName: "donationDetails"
                    visible: scroller.ds.details !== ""
                    width: parent.width
                    height: visible ? detailsText.implicitHeight + 28 : 0
                    radius: Theme.radius.mdPlus
                    color: Theme.current.palette.bg4
                    border.width: 1
                    border.color: Theme.current.palette.border
                    TextEdit {
                        id: detailsText
                        x: 14
                        y: 14
                        width: parent.width - 28
                        readOnly: true
                        selectByMouse: true
                        activeFocusOnTab: false
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: scroller.ds.details
                        color: Theme.current.palette.text
                        selectionColor: Theme.current.textSelection.selectionColor
                        selectedTextColor: Theme.current.palette.text
                        font: Theme.font(TextStyle.Body)
                    }
                }

                Repeater {
                    model: scroller.ds.cards
                    delegate: DonationOptionCard {
                        id: option
                        required property int index
                        required property string title
                        required networkLabel
                        required logo
                        required value
                        required tappable
                        required opensLink
                        objectName: "donationCard_" + index
                        width: body.width
                        heading: title
                        onTapped: scroller.ds.tapCard(option.index)
                    }
                }

                LibraryMessageBox {
                    objectName: "donationSoon"
                    visible: scroller.ds.showSoon
                    width: parent.width
                    message: scroller.ds.texts.comingSoon
                }

                Row {
                    id: buttons
                    visible: scroller.ds.showCopyDetails || scroller.ds.showDonateLink
                    width: parent.width
                    height: visible ? 46 : 0
                    spacing: Theme.spacing.smPlus
                    readonly property real share: scroller.ds.showCopyDetails && scroller.ds.showDonateLink
                                                  ? (width - spacing) / 2 : width

                    VPillButton {
                        objectName: "donationCopyDetails"
                        visible: scroller.ds.showCopyDetails
                        width: buttons.share
                        height: 46
                        radius: Theme.radius.mdPlus
                        tone: VPillButton.Accent
                        iconName: "copy"
                        text: scroller.ds.texts.copyDetails
                        onClicked: scroller.ds.copyDetails()
                    }
                    VButton {
                        id: linkButton
                        objectName: "donationCopyLink"
                        visible: scroller.ds.showDonateLink
                        width: buttons.share
                        height: 46
                        radius: Theme.radius.mdPlus
                        label: scroller.ds.buttonText
                        onClicked: scroller.ds.copyDonateLink()
                        background: Rectangle {
                            radius: linkButton.radius
                            color: linkButton.down ? Theme.current.tokens.accentPressed
                                                   : (linkButton.hovered ? Theme.current.tokens.accentSoft : Theme.current.palette.bg3)
                            border.width: 1
                            border.color: Theme.current.tokens.accentBorder
                        }
                        // qmllint disable deferred-property-id
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, parent.width - 24)
                                spacing: Theme.spacing.sm
                                VIcon {
                                    id: linkIcon
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "link"
                                    size: 18
                                    color: Theme.current.palette.gold
                                }
                                VText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, linkButton.width - 24 - linkIcon.width - 8)
                                    text: scroller.ds.buttonText
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: Theme.current.palette.gold
                                    textStyle: TextStyle.Body
                                    font.weight: Font.Bold
                                }
                            }
                        }
                        // qmllint enable deferred-property-id
                    }
                }

                VText {
                    objectName: "donationUpdated"
                    visible: scroller.ds.updatedLine !== ""
                    text: scroller.ds.updatedLine
                    color: Theme.current.palette.text3
                    textStyle: TextStyle.Caption
                }
            }
        }
    }
}
