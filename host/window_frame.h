#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace vorlan::host {

// A rectangle with its origin at the bottom left and y growing upwards.
struct FrameYUp {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const FrameYUp &, const FrameYUp &) = default;
};

inline constexpr QSize kMinimumWindowSize{980, 920};

// The window's first outer frame for a screen's visible frame: most of the width, nearly all of
// the height, centred and touching the top, never outside the visible frame.
FrameYUp initialFrame(const FrameYUp &visible);

// The same rule for Qt's available geometry (y down). The result is the outer frame, rounded.
QRect initialOuterGeometry(const QRect &available);

// The minimum outer size, no larger than the visible area so the window never hangs off screen.
QSize minimumOuterSize(const QSize &available);

// Qt sizes the client area; the frame above is the window with its decorations.
QRect clientGeometryFor(const QRect &outer, const QMargins &frameMargins);

} // namespace vorlan::host
