import QtQuick

// Text as the kit draws it, read by screen readers as it stands: a heading where it titles what
// follows, else static text.
Text {
    id: label

    property bool heading: false

    Accessible.role: label.heading ? Accessible.Heading : Accessible.StaticText
    Accessible.name: label.text
}
