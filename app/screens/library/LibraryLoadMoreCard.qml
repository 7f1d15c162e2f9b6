import QtQuick
import Vorlan

// Fetches the next page of recordings; disabled with a spinner while one loads.
VPillButton {
    id: control

    property bool loading: false
    property string loadingText: ""
    property string idleText: ""

    tone: VPillButton.Quiet
    radius: Theme.radius.lg
    implicitHeight: 48
    borderColor: Theme.current.tokens.accentBorder
    iconName: loading ? "spinner" : "chevronDown"
    text: loading ? loadingText : idleText
    enabled: !loading
}
