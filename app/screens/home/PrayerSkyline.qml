import QtQuick
import QtQuick.Shapes
import Vorlan

// The mosque silhouette on the panel's bottom edge: ground, domed hall, minaret and a lamp.
Shape {
    id: skyline

    readonly property real w: width
    readonly property real h: height
    readonly property color ink: Theme.current.home.skyline


    ShapePath {
        strokeWidth: -1
        fillColor: skyline.ink
        startX: 0; startY: skyline.h
        PathLine { x: 0; y: 0.74 * skyline.h }
        PathQuad { controlX: 0.28 * skyline.w; controlY: 0.56 * skyline.h; x: 0.52 * skyline.w; y: 0.70 * skyline.h }
        PathQuad { controlX: 0.72 * skyline.w; controlY: 0.76 * skyline.h; x: skyline.w; y: 0.64 * skyline.h }
        PathLine { x: skyline.w; y: skyline.h }
        PathLine { x: 0; y: skyline.h }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: skyline.ink
        startX: 0.08 * skyline.w; startY: skyline.h
        PathLine { x: 0.08 * skyline.w; y: 0.62 * skyline.h }
        PathQuad { controlX: 0.22 * skyline.w; controlY: 0.18 * skyline.h; x: 0.36 * skyline.w; y: 0.62 * skyline.h }
        PathLine { x: 0.36 * skyline.w; y: skyline.h }
        PathLine { x: 0.08 * skyline.w; y: skyline.h }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: skyline.ink
        startX: 0.72 * skyline.w; startY: 0.20 * skyline.h
        PathLine { x: 0.78 * skyline.w; y: 0.20 * skyline.h }
        PathLine { x: 0.78 * skyline.w; y: skyline.h }
        PathLine { x: 0.72 * skyline.w; y: skyline.h }
        PathLine { x: 0.72 * skyline.w; y: 0.20 * skyline.h }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: skyline.ink
        startX: 0.41 * skyline.w + 0.03 * skyline.w; startY: 0.60 * skyline.h
        PathArc {
            x: 0.41 * skyline.w - 0.03 * skyline.w; y: 0.60 * skyline.h
            radiusX: 0.03 * skyline.w; radiusY: 0.03 * skyline.w
        }
        PathArc {
            x: 0.41 * skyline.w + 0.03 * skyline.w; y: 0.60 * skyline.h
            radiusX: 0.03 * skyline.w; radiusY: 0.03 * skyline.w
        }
    }
}
