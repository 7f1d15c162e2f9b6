import QtQuick
import Vorlan

// The Basmala above the verses: an ornament line, the glyph in a panel, the caption and a bar.
Column {
    id: block
    objectName: "basmalaBlock"

    required property QuranReaderScreenState reader
    property int glyphSize: 56

    spacing: Theme.spacing.smPlus

    Item {
        width: parent.width
        height: 22
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: ornament.left
            anchors.rightMargin: Theme.spacing.smPlus
            width: parent.width * 0.3
            height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Theme.current.palette.gold }
            }
        }
        VText {
            id: ornament
            anchors.centerIn: parent
            text: block.reader.texts.ornament
            color: Theme.current.palette.gold
            font: block.reader.basmalaFont(18)
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: ornament.right
            anchors.leftMargin: Theme.spacing.smPlus
            width: parent.width * 0.3
            height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.current.palette.gold }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }
    Rectangle {
        objectName: "basmalaPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 470)
        height: block.glyphSize >= 64 ? 106 : 96
        radius: Theme.radius.xlPlus
        color: Theme.current.tokens.cardFill
        border.width: 1
        border.color: Theme.current.tokens.accentBorder
        VText {
            anchors.fill: parent
            anchors.margins: Theme.spacing.smPlus
            text: block.reader.basmalaGlyph
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.Fit
            minimumPixelSize: 12
            wrapMode: Text.NoWrap
            lineHeight: 1.0
            color: Theme.current.palette.gold
            font: block.reader.basmalaFont(block.glyphSize)
        }
    }
    VText {
        width: parent.width
        text: block.reader.texts.basmalaCaption
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.current.palette.text2
        textStyle: TextStyle.Small
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 88
        height: 2
        radius: 1
        color: Theme.current.palette.gold
    }
}
