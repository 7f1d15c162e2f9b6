/*
 * Computes window rectangles from a screen's available area and touches no window itself. The
 * placement rule works with y growing upwards; initialOuterGeometry() converts Qt's rectangle to
 * that form, applies the rule and converts back. Outer sizes include the decorations, which
 * clientGeometryFor() takes off.
 */
#include "host/window_frame.h"

#include <algorithm>
#include <cmath>

namespace vorlan::host {

FrameYUp initialFrame(const FrameYUp &visible) {
    // On a 2560 by 1440 area this gives 1843.2 by 1382.4; on 1920 by 1080 the 1180 floor exceeds
    // the screen, so the height is cut to 1080.
    const double w = std::min(visible.width, std::max(0.72 * visible.width, 1120.0));
    const double h = std::min(visible.height, std::max(0.96 * visible.height, 1180.0));
    const double midX = visible.x + visible.width * 0.5;
    const double maxY = visible.y + visible.height;
    return {std::max(visible.x, midX - w / 2), std::max(visible.y, maxY - h), w, h};
}

QRect initialOuterGeometry(const QRect &available) {
    // Measure y upwards from the available area's bottom edge, then map back.
    const FrameYUp visible{double(available.x()), 0.0, double(available.width()), double(available.height())};
    const FrameYUp frame = initialFrame(visible);
    const double top = available.y() + (visible.height - (frame.y + frame.height));
    return QRect(int(std::lround(frame.x)), int(std::lround(top)), int(std::lround(frame.width)),
                 int(std::lround(frame.height)));
}

QSize minimumOuterSize(const QSize &available) {
    return {std::min(kMinimumWindowSize.width(), available.width()),
            std::min(kMinimumWindowSize.height(), available.height())};
}

QRect clientGeometryFor(const QRect &outer, const QMargins &m) {
    return QRect(outer.x() + m.left(), outer.y() + m.top(), std::max(0, outer.width() - m.left() - m.right()),
                 std::max(0, outer.height() - m.top() - m.bottom()));
}

} // namespace vorlan::host
