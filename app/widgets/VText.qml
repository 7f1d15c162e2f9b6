import QtQuick
import Vorlan

// Text as the kit draws it, read by screen readers as it stands: a heading where it titles what
// follows, else static text. Its style sets the size and weight, its face the family; a screen
// may still set the weight where one line stands out. A size off the pixel grid (in points)
// comes with a whole font of its own, which the style's parts would otherwise overwrite.
Text {
    id: label

    property bool heading: false
    property int textStyle: TextStyle.Body
    property int face: TextStyle.Ui
    // The family an Arabic text is drawn in.
    property string arabicFamily: Theme.amiriFontFamily

    font.family: label.face === TextStyle.Arabic ? label.arabicFamily : Theme.faceFamily(label.face)
    font.pixelSize: Theme.textSize(label.textStyle)
    font.weight: label.face === TextStyle.Arabic || label.face === TextStyle.Emoji
                 ? Font.Normal : Theme.textWeight(label.textStyle)

    Accessible.role: label.heading ? Accessible.Heading : Accessible.StaticText
    Accessible.name: label.text
}
