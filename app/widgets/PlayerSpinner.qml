import QtQuick
import QtQuick.Shapes
import Vorlan

// A ring that turns while something loads.
Item {
    id: spinner

    property real size: 28
    property real strokeWidth: 2.4
    property color color: Theme.current.tokens.orbSpinner
    property bool running: visible

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Shape {
        id: ring
        anchors.fill: parent
        // As an icon's drawing: multisampled on the GPU backends only.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.size / 2
                centerY: spinner.size / 2
                radiusX: (spinner.size - spinner.strokeWidth) / 2
                radiusY: (spinner.size - spinner.strokeWidth) / 2
                startAngle: -90
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
