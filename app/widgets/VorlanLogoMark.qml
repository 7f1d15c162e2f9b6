import QtQuick
import QtQuick.Shapes

// The round VORLAN mark: a gold disc with a dark face, a crescent and a play sign.
// Every length follows `size`; the shadow reaches outside the item.
Item {
    id: root

    property real size: 74

    implicitWidth: size
    implicitHeight: size

    readonly property color _gold: "#E7C680"
    readonly property color _face: "#0F1118"
    // The shadow is a Gaussian blur of radius 16 (sigma as the blur radius converts to it).
    readonly property real _shadowBlur: 16
    readonly property real _shadowSigma: _shadowBlur * 0.57735 + 0.5
    readonly property real _shadowReach: size / 2 + 2 * _shadowSigma

    // Share of a blurred disc's shadow at a distance from its centre.
    function _shadowAlpha(fraction) {
        const distance = fraction * _shadowReach;
        const x = (size / 2 - distance) / (_shadowSigma * Math.SQRT2);
        // Abramowitz and Stegun 7.1.26.
        const t = 1 / (1 + 0.3275911 * Math.abs(x));
        const poly = t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
        const erf = Math.sign(x) * (1 - poly * Math.exp(-x * x));
        return 0.45 * 0.5 * (1 + erf);
    }
    function _shadowColor(fraction) {
        return Qt.rgba(0x8A / 255, 0x61 / 255, 0x1B / 255, _shadowAlpha(fraction));
    }

    Shape {
        id: shadow
        x: root.size / 2 - root._shadowReach
        y: root.size / 2 + 7 - root._shadowReach
        width: root._shadowReach * 2
        height: width
        antialiasing: true
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: root._shadowReach
                centerY: root._shadowReach
                centerRadius: root._shadowReach
                focalX: centerX
                focalY: centerY
                GradientStop {
                    position: 0.0
                    color: root._shadowColor(0.0)
                }
                GradientStop {
                    position: 0.3
                    color: root._shadowColor(0.3)
                }
                GradientStop {
                    position: 0.5
                    color: root._shadowColor(0.5)
                }
                GradientStop {
                    position: 0.65
                    color: root._shadowColor(0.65)
                }
                GradientStop {
                    position: 0.8
                    color: root._shadowColor(0.8)
                }
                GradientStop {
                    position: 0.9
                    color: root._shadowColor(0.9)
                }
                GradientStop {
                    position: 1.0
                    color: root._shadowColor(1.0)
                }
            }
            PathAngleArc {
                centerX: root._shadowReach
                centerY: root._shadowReach
                radiusX: root._shadowReach
                radiusY: root._shadowReach
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Shape {
        id: outerDisc
        objectName: "logoOuterDisc"
        width: root.size
        height: root.size
        antialiasing: true
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: root.size
                y2: root.size
                GradientStop {
                    position: 0.0
                    color: "#F2D79C"
                }
                GradientStop {
                    position: 1.0
                    color: "#B88022"
                }
            }
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: root.size / 2
                radiusY: root.size / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Rectangle {
        id: innerDisc
        objectName: "logoInnerDisc"
        x: root.size * 0.14
        y: root.size * 0.14
        width: root.size * 0.72
        height: width
        radius: width / 2
        color: root._face
        border.width: root.size * 0.03
        border.color: Qt.rgba(root._gold.r, root._gold.g, root._gold.b, 0.35)
        antialiasing: true

        Rectangle {
            objectName: "logoCrescentLight"
            x: root.size * 0.16
            width: root.size * 0.34
            height: width
            anchors.verticalCenter: parent.verticalCenter
            radius: width / 2
            color: root._gold
            antialiasing: true
        }
        Rectangle {
            objectName: "logoCrescentShade"
            x: root.size * 0.21
            width: root.size * 0.28
            height: width
            anchors.verticalCenter: parent.verticalCenter
            radius: width / 2
            color: root._face
            antialiasing: true
        }

        // A play triangle with rounded corners, drawn in a 24 unit box.
        Item {
            objectName: "logoPlay"
            width: root.size * 0.42
            height: width
            anchors.centerIn: parent
            Shape {
                width: 24
                height: 24
                antialiasing: true
                transform: Scale {
                    xScale: root.size * 0.42 / 24
                    yScale: root.size * 0.42 / 24
                }
                ShapePath {
                    strokeColor: "transparent"
                    fillColor: root._gold
                    PathSvg {
                        path: "M 8.5 7.4 L 8.5 16.6 Q 8.5 18.2 9.864 17.363 L 17.236 12.837 Q 18.6 12 17.236 11.163 L 9.864 6.637 Q 8.5 5.8 8.5 7.4 Z"
                    }
                }
            }
        }
    }
}
