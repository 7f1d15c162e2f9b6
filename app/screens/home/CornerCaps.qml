import QtQuick
import QtQuick.Shapes
import Vorlan

// Paints the four corners outside a rounded rectangle in the colour behind it, so that layers
// clipped to the square look rounded.
Shape {
    id: caps

    property real radius: Theme.radius.xxl
    property color color: Theme.current.palette.bg

    readonly property real r: Math.min(radius, width / 2, height / 2)

    ShapePath {
        strokeWidth: -1
        fillColor: caps.color
        startX: 0; startY: 0
        PathLine { x: caps.r; y: 0 }
        PathArc { x: 0; y: caps.r; radiusX: caps.r; radiusY: caps.r; direction: PathArc.Counterclockwise }
        PathLine { x: 0; y: 0 }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: caps.color
        startX: caps.width; startY: 0
        PathLine { x: caps.width; y: caps.r }
        PathArc { x: caps.width - caps.r; y: 0; radiusX: caps.r; radiusY: caps.r; direction: PathArc.Counterclockwise }
        PathLine { x: caps.width; y: 0 }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: caps.color
        startX: caps.width; startY: caps.height
        PathLine { x: caps.width - caps.r; y: caps.height }
        PathArc { x: caps.width; y: caps.height - caps.r; radiusX: caps.r; radiusY: caps.r; direction: PathArc.Counterclockwise }
        PathLine { x: caps.width; y: caps.height }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: caps.color
        startX: 0; startY: caps.height
        PathLine { x: 0; y: caps.height - caps.r }
        PathArc { x: caps.r; y: caps.height; radiusX: caps.r; radiusY: caps.r; direction: PathArc.Counterclockwise }
        PathLine { x: 0; y: caps.height }
    }
}
