import QtQuick
import Vorlan

// One verse of the queue; the current one is drawn in gold with an equaliser at its end.
Rectangle {
    id: row

    property string number: ""
    property string title: ""
    property string subtitle: ""
    property string detail: ""
    property bool current: false
    property bool tappable: true
    signal activated()

    readonly property color accent: AppPalette.kGold

    height: 66
    radius: 16
    color: row.current ? Qt.rgba(accent.r, accent.g, accent.b, 0.12)
                       : area.containsMouse && row.tappable ? AppPalette.kBg3 : "transparent"
    border.width: 1
    border.color: row.current ? Qt.rgba(accent.r, accent.g, accent.b, 0.42) : "transparent"
    Behavior on color { ColorAnimation { duration: 180 } }
    Behavior on border.color { ColorAnimation { duration: 180 } }

    Accessible.role: Accessible.ListItem
    Accessible.name: row.detail
    Accessible.onPressAction: if (row.tappable) row.activated()

    Rectangle {
        id: badge
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 11
        color: row.current ? row.accent : AppPalette.kBg3
        border.width: row.current ? 0 : 1
        border.color: AppPalette.kBorder
        Behavior on color { ColorAnimation { duration: 180 } }
        Text {
            anchors.centerIn: parent
            text: row.number
            color: row.current ? "black" : AppPalette.kText2
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Bold
        }
    }

    Column {
        anchors.left: badge.right
        anchors.leftMargin: 14
        anchors.right: marker.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: row.current ? row.accent : AppPalette.kText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            text: row.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppPalette.kText2
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        Text {
            width: parent.width
            text: row.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: row.current ? row.accent : AppPalette.kText3
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }

    PlayerIcon {
        id: marker
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "equalizer"
        size: 20
        color: row.accent
        opacity: row.current ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: row.tappable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.activated()
    }
}
