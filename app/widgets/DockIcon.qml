import QtQuick
import QtQuick.Shapes

// The dock's line icons, drawn on a 24-unit grid.
Item {
    id: icon

    property string name: ""
    property real size: 24
    property color color: "black"

    readonly property var paths: ({
        // a house
        "home": "M3 11 L12 3.5 L21 11 M5.5 9 V20.5 H10 V14.5 H14 V20.5 H18.5 V9",
        // an open book
        "quran": "M12 6.5 C9.5 4.8 6 4.5 3 5 V19 C6 18.5 9.5 18.8 12 20.5 C14.5 18.8 18 18.5 21 19 V5 C18 4.5 14.5 4.8 12 6.5 Z M12 6.5 V20.5",
        // a closed book
        "listen": "M6 3.5 H18 V20.5 H6.5 C5.4 20.5 4.5 19.6 4.5 18.5 V5 C4.5 4.2 5.2 3.5 6 3.5 Z M4.5 18 C4.5 16.9 5.4 16 6.5 16 H18 M9 7.5 H15",
        // a speaking person
        "reciters": "M9 11.5 A3.5 3.5 0 1 0 9 4.5 A3.5 3.5 0 1 0 9 11.5 Z M2.5 20.5 C2.5 16.5 5.5 14.5 9 14.5 C12.5 14.5 15.5 16.5 15.5 20.5 M17.5 6 C18.8 7.2 18.8 9.3 17.5 10.5 M19.8 3.8 C22.3 6.2 22.3 10.3 19.8 12.7",
        // a music library
        "library": "M4 3.5 V20.5 M8 3.5 V20.5 M12.5 4.5 L16.5 19.5 M20 8.5 V16 M20 16 A2 2 0 1 1 16 16 A2 2 0 1 1 20 16"
    })

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Shape {
        anchors.fill: parent
        transform: Scale { xScale: icon.size / 24; yScale: icon.size / 24 }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.7
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.name] || "" }
        }
    }
}
