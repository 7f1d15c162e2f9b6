import QtQuick
import Vorlan

// One line of text in a kit style, as VText draws it, made a picture (see TextPicture) and read
// by screen readers as static text.
TextPicture {
    property int textStyle: TextStyle.Body
    property int face: TextStyle.Ui

    font.family: Theme.faceFamily(face)
    font.pixelSize: Theme.textSize(textStyle)
    font.weight: Theme.textWeight(textStyle)

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
