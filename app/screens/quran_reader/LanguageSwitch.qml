pragma ComponentBehavior: Bound
import QtQuick
import Vorlan

// The reading language: a pill of two segments, the current one filled with the accent.
Rectangle {
    id: pill

    property bool arabic: false
    property string englishText: "EN"
    property string arabicText: "ع"
    signal chosen(int language)

    implicitWidth: row.implicitWidth + 8
    implicitHeight: 40
    radius: height / 2
    color: Theme.current.palette.bg3
    border.width: 1
    border.color: Theme.current.palette.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacing.xxs
        Repeater {
            model: [pill.englishText, pill.arabicText]
            delegate: VButton {
                id: segment
                required property int index
                required property string modelData
                objectName: index === 0 ? "languageEnglish" : "languageArabic"
                text: modelData
                toggles: true
                active: (index === 1) === pill.arabic
                implicitWidth: 42
                implicitHeight: 32
                radius: 16
                background: Rectangle {
                    radius: segment.radius
                    color: segment.active ? Theme.current.palette.gold : "transparent"
                    Behavior on color { ColorAnimation { duration: 160 } }
                }
                contentItem: VText {
                    text: segment.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: segment.active ? Theme.current.tokens.onAccentLabel : Theme.current.palette.text2
                    textStyle: TextStyle.Body
                    font.weight: Font.Bold
                    Behavior on color { ColorAnimation { duration: 160 } }
                }
                onClicked: pill.chosen(index)
            }
        }
    }
}
