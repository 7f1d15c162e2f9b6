pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The reciter request form: six fields, the captcha section in its four forms and the send
// button. It cannot be dragged down; its close button or a tap outside closes it. The content
// is made for each opening's form and goes with it.
BottomSheetShell {
    id: sheet
    objectName: "reciterRequestSheet"

    required property QuickActionsState quick

    presenter: quick.presenter
    sheetName: "reciterRequest"
    draggable: false
    fill: Theme.current.palette.bg3
    property real bodyHeight: 600
    heightShare: Math.min(0.88, (bodyHeight + 56) / Math.max(1, hostHeight))

    Repeater {
        model: sheet.quick.requestForm ? [sheet.quick.requestForm] : []

        delegate: Flickable {
            id: scroller
            objectName: "requestScroller"
            required property ReciterRequestForm modelData
            readonly property ReciterRequestForm form: modelData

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

            // The scroller clips: the close button's focus ring needs its room inside the edge.
            readonly property real ringRoom: Theme.current.tokens.focusRingGap + Theme.current.tokens.focusRingWidth

            Column {
                id: body
                width: scroller.width
                topPadding: scroller.ringRoom
                spacing: Theme.spacing.mdPlus

                Item {
                    width: parent.width
                    height: 44
                    VText {
                        heading: true
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: scroller.form.texts.title
                        color: Theme.current.palette.text
                        textStyle: TextStyle.Title
                        font.weight: Font.ExtraBold
                    }
                    VIconButton {
                        objectName: "requestClose"
                        anchors.right: parent.right
                        anchors.rightMargin: scroller.ringRoom
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 40
                        radius: 20
                        iconName: "close"
                        iconSize: 20
                        label: scroller.form.texts.close
                        onClicked: sheet.quick.presenter.dismiss()

                        HoverTip {
                            text: scroller.form.texts.close
                        }
                    }
                }

                Rectangle {
                    width: parent.width
                    height: cardColumn.implicitHeight + 28
                    radius: Theme.radius.lg
                    color: Theme.current.tokens.accentFaint
                    border.width: 1
                    border.color: Theme.current.tokens.accentBorder
                    Column {
                        id: cardColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: Theme.spacing.xs
                        VText {
                            width: parent.width
                            text: scroller.form.texts.cardTitle
                            color: Theme.current.palette.gold
                            textStyle: TextStyle.Lead
                        }
                        VText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: scroller.form.texts.cardBody
                            color: Theme.current.palette.text2
                            textStyle: TextStyle.Small
                        }
                    }
                }

                Repeater {
                    model: scroller.form.fields
                    delegate: ReciterRequestField {
                        id: input
                        required property int index
                        required label
                        required maxLength
                        required lines
                        required hints
                        required error
                        objectName: "requestField_" + index
                        width: body.width
                        onEdited: text => input.setText(scroller.form.setFieldText(input.index, text))
                        // The field whose message stops a send takes the focus, which scrolls it
                        // into view.
                        Connections {
                            target: scroller.form
                            function onInvalid(field) {
                                if (field === input.index)
                                    input.input.forceActiveFocus(Qt.TabFocusReason)
                            }
                        }
                    }
                }

                // Already verified.
                Rectangle {
                    objectName: "captchaVerified"
                    visible: scroller.form.captchaForm === ReciterRequestForm.Verified
                    width: parent.width
                    height: visible ? verifiedColumn.implicitHeight + 24 : 0
                    radius: Theme.radius.mdPlus
                    color: Theme.current.tokens.successFill
                    border.width: 1
                    border.color: Theme.current.tokens.successBorder
                    Column {
                        id: verifiedColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: Theme.spacing.sm
                        Row {
                            spacing: Theme.spacing.sm
                            width: parent.width
                            VIcon {
                                name: "checkCircle"
                                size: 20
                                color: Theme.current.palette.green
                            }
                            VText {
                                width: parent.width - 28
                                wrapMode: Text.Wrap
                                text: scroller.form.texts.alreadyVerified
                                color: Theme.current.palette.green
                                textStyle: TextStyle.Small
                                font.weight: Font.DemiBold
                            }
                        }
                        VPillButton {
                            objectName: "captchaRunAgain"
                            tone: VPillButton.Quiet
                            iconName: "replay"
                            text: scroller.form.texts.runAgain
                            onClicked: scroller.form.runCheckAgain()
                        }
                    }
                }

                // The visible challenge, made afresh each time this form shows.
                Repeater {
                    model: scroller.form.captchaForm === ReciterRequestForm.Challenge ? 1 : 0
                    delegate: Rectangle {
                        objectName: "captchaChallengeBox"
                        width: body.width
                        height: challengeColumn.implicitHeight + 24
                        radius: Theme.radius.mdPlus
                        color: Theme.current.palette.bg4
                        border.width: 1
                        border.color: Theme.current.palette.border
                        Column {
                            id: challengeColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: Theme.spacing.smPlus
                            Item {
                                width: parent.width
                                height: 104
                                CaptchaChallengeView {
                                    id: challenge
                                    objectName: "captchaChallenge"
                                    anchors.fill: parent
                                    siteKey: scroller.form.siteKey
                                    domain: scroller.form.challengeDomain
                                    onReadyChanged: scroller.form.challengeReady = ready
                                    onTokenReceived: token => scroller.form.acceptToken(token)
                                    onFailed: error => scroller.form.reportChallengeError(error)
                                    onLoadTimedOut: scroller.form.reportLoadTimeout()
                                    Component.onCompleted: scroller.form.challengeReady = ready
                                }
                                CaptchaWaitOverlay {
                                    objectName: "captchaLoading"
                                    visible: !scroller.form.challengeReady
                                    anchors.fill: parent
                                    title: scroller.form.texts.loadingTitle
                                    hint: scroller.form.texts.loadingHint
                                }
                            }
                            VText {
                                objectName: "captchaStatus"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: scroller.form.statusLine
                                color: scroller.form.statusVerified ? Theme.current.palette.green : Theme.current.palette.text3
                                textStyle: TextStyle.Caption
                            }
                        }
                    }
                }

                CaptchaWaitOverlay {
                    objectName: "captchaChecking"
                    visible: scroller.form.captchaForm === ReciterRequestForm.Checking
                    width: parent.width
                    height: visible ? 104 : 0
                    title: scroller.form.texts.checkingTitle
                    hint: scroller.form.texts.checkingHint
                }

                VPillButton {
                    objectName: "requestSend"
                    width: parent.width
                    height: 48
                    radius: Theme.radius.mdPlus
                    tone: VPillButton.Accent
                    enabled: !scroller.form.submitting
                    iconName: scroller.form.submitting ? "spinner" : "send"
                    text: scroller.form.sendLabel
                    onClicked: scroller.form.submit()
                }
            }
        }
    }
}
