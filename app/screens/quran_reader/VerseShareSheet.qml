pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The verse share sheet: the picture's preview and the save and share buttons. Its state (the
// picture's bytes, the saving and sharing flags) and texts live in C++.
BottomSheetShell {
    id: sheet

    property QuranReaderScreenState reader: null
    readonly property VerseShareSheetState share: reader ? reader.shareSheet : null
    readonly property themePaletteColors colors: Theme.current.palette

    presenter: reader ? reader.sheets.presenter : null
    sheetName: "share"
    heightShare: 0.92

    Item {
        anchors.fill: parent
        visible: sheet.share !== null

        Item {
            id: head
            width: parent.width
            height: Math.max(titles.implicitHeight, 40)
            Column {
                id: titles
                anchors.left: parent.left
                anchors.right: closeButton.left
                anchors.rightMargin: Theme.spacing.md
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacing.xs
                VText {
                    heading: true
                    width: parent.width
                    text: sheet.share ? sheet.share.title : ""
                    elide: Text.ElideRight
                    color: sheet.colors.text
                    textStyle: TextStyle.Title
                    font.weight: Font.ExtraBold
                }
                VText {
                    objectName: "shareSubtitle"
                    width: parent.width
                    text: sheet.share ? sheet.share.subtitle : ""
                    elide: Text.ElideRight
                    color: sheet.colors.text2
                    textStyle: TextStyle.Small
                }
            }
            VIconButton {
                id: closeButton
                objectName: "shareCloseButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                iconName: "close"
                iconSize: 18
                label: sheet.share ? sheet.share.closeLabel : ""
                onClicked: if (sheet.presenter) sheet.presenter.dismiss()
            }
        }

        Item {
            id: area
            anchors.top: head.bottom
            anchors.topMargin: Theme.spacing.lg
            anchors.bottom: buttons.top
            anchors.bottomMargin: Theme.spacing.lg
            width: parent.width

            Rectangle {
                id: frame
                objectName: "sharePreview"
                // 4:5, as the picture.
                height: Math.min(area.height, area.width / 0.8)
                width: height * 0.8
                anchors.centerIn: parent
                radius: Theme.radius.xxl
                color: sheet.colors.bg3
                border.width: 1
                border.color: sheet.colors.border
                clip: true

                GoldSpinner {
                    anchors.centerIn: parent
                    visible: sheet.share !== null && sheet.share.rendering
                }
                VText {
                    objectName: "sharePreviewFailed"
                    anchors.centerIn: parent
                    visible: sheet.share !== null && sheet.share.renderFailed
                    text: sheet.share ? sheet.share.previewFailedText : ""
                    color: sheet.colors.text2
                    textStyle: TextStyle.Body
                }
                Image {
                    objectName: "sharePreviewImage"
                    anchors.fill: parent
                    anchors.margins: 1
                    visible: status === Image.Ready
                    source: sheet.share ? sheet.share.imageUrl : ""
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    smooth: true
                    mipmap: true
                }
            }
        }

        Row {
            id: buttons
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: Theme.spacing.md
            readonly property real half: (width - spacing) / 2
            VPillButton {
                objectName: "shareSaveButton"
                width: buttons.half
                height: 48
                tone: VPillButton.Surface
                text: sheet.share ? sheet.share.saveText : ""
                iconName: sheet.share && sheet.share.saving ? "spinner" : "downloadOffline"
                iconSize: sheet.share && sheet.share.saving ? 16 : 18
                enabled: sheet.share !== null && sheet.share.canSave
                onClicked: sheet.share.save()
            }
            VPillButton {
                objectName: "shareShareButton"
                width: buttons.half
                height: 48
                text: sheet.share ? sheet.share.shareText : ""
                iconName: sheet.share && sheet.share.sharing ? "spinner" : "share"
                iconSize: sheet.share && sheet.share.sharing ? 16 : 18
                restFill: sheet.colors.gold
                hoverFill: sheet.colors.gold
                pressFill: sheet.colors.gold
                borderColor: "transparent"
                iconColor: sheet.colors.bg
                textColor: sheet.colors.bg
                enabled: sheet.share !== null && sheet.share.canShare
                onClicked: sheet.share.share()
            }
        }

        // Above the buttons: the screen's own messages would show under the sheet.
        TransientMessage {
            id: toast
            objectName: "shareMessage"
            anchors.bottomMargin: buttons.height + 16
        }
        Connections {
            target: sheet.share
            function onMessage(text: string) {
                toast.show(text)
            }
        }
    }
}
