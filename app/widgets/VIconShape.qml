import QtQuick
import QtQuick.Shapes
import Vorlan

// The drawing of a VIcon, made by its icon.
Shape {
    id: shape

    property VIcon icon: null

    x: shape.icon ? (shape.icon.glyph.dx || 0) * shape.icon.unit : 0
    width: shape.icon ? shape.icon.size : 0
    height: width
    // Multisampled on the GPU scene backends. The software backend antialiases by itself, where a
    // layer would only keep a picture of each icon beside it.
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.samples: 4
    layer.smooth: true
    ShapePath {
        scale: Qt.size(shape.icon ? shape.icon.unit : 1, shape.icon ? shape.icon.unit : 1)
        strokeColor: shape.icon && shape.icon.glyph.s ? shape.icon.color : "transparent"
        strokeWidth: shape.icon && shape.icon.glyph.s ? shape.icon.strokeWidth * shape.icon.unit : 0
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        PathSvg { path: shape.icon ? shape.icon.glyph.s || "" : "" }
    }
    ShapePath {
        scale: Qt.size(shape.icon ? shape.icon.unit : 1, shape.icon ? shape.icon.unit : 1)
        strokeColor: "transparent"
        strokeWidth: 0
        fillColor: shape.icon && shape.icon.glyph.f ? shape.icon.color : "transparent"
        PathSvg { path: shape.icon ? shape.icon.glyph.f || "" : "" }
    }
}
