#include "view/MapRenderer.h"

#include <algorithm>
#include <cmath>

namespace quarlex {

namespace {

// The outline steps of one polygon in one colour, each line from the outline point before it.
void drawOutline(const std::vector<GeometryStep>& steps, Rgb colour, DrawingSurface& surface) {
    bool started = false;
    float px = 0, py = 0;
    for (const GeometryStep& s : steps) {
        if (s.colour != StepColour::outline) continue;
        if (!started || s.kind != StepKind::lineTo)
            surface.point(s.x, s.y, colour);
        else
            surface.line(px, py, s.x, s.y, colour);
        started = true;
        px = s.x, py = s.y;
    }
}

}  // namespace

void renderMap(const MapGeometry& geometry, const MapView& view, DrawingSurface& surface) {
    renderMapOn(geometry, view, surface);
}

namespace render_detail {

// Where a polygon with this extent in drawing units falls, as the picture would draw it point by
// point. The pixel mapping keeps order on each axis, so the extent's corners give the polygon's
// extent in pixels. A quick estimate (k: pixels per unit) settles the clear cases; the others,
// near an edge or about a pixel wide, are settled with the picture's own formula.
Place placeInPicture(const MapView& view, double kx, double ky, float minX, float minY, float maxX,
                     float maxY) {
    const double w = view.width, h = view.height;
    const double x0 = (minX - view.left) * kx, x1 = (maxX - view.left) * kx;
    const double y0 = (minY - view.top) * ky, y1 = (maxY - view.top) * ky;
    const double ax = std::min(x0, x1), bx = std::max(x0, x1), ay = std::min(y0, y1),
                 by = std::max(y0, y1);
    constexpr double margin = 0.25;
    if (ax >= margin && bx < w - margin && ay >= margin && by < h - margin &&
        (bx - ax > 1 + margin || by - ay > 1 + margin)) {
        return Place::drawn;  // well inside the picture and wider than a pixel (false for NaN)
    }
    const UserPoint a = view.toPixel(minX, minY), b = view.toPixel(maxX, maxY);
    const double pxMin = std::min(a.x, b.x), pxMax = std::max(a.x, b.x);
    const double pyMin = std::min(a.y, b.y), pyMax = std::max(a.y, b.y);
    if (pxMax < 0 || pxMin >= w || pyMax < 0 || pyMin >= h)
        return Place::outside;  // no pixel of it shows
    if (std::floor(pxMin) == std::floor(pxMax) && std::floor(pyMin) == std::floor(pyMax))
        return Place::onePixel;
    return Place::drawn;
}

}  // namespace render_detail

void renderMarks(const MapGeometry& geometry, const MapMarks& marks, DrawingSurface& surface) {
    std::vector<GeometryStep> steps;
    const std::vector<int64_t>* rooms = marks.roomsWithFindings;
    if (rooms && !rooms->empty()) {
        for (size_t i = 0; i < geometry.polygonCount(); ++i) {
            if (!std::binary_search(rooms->begin(), rooms->end(), geometry.number(i))) continue;
            geometry.steps(i, steps);
            drawOutline(steps, kFindingRed, surface);
        }
    }
    if (marks.picked && *marks.picked < geometry.polygonCount()) {
        geometry.steps(*marks.picked, steps);
        drawOutline(steps, kPickedOrange, surface);
    }
}

}  // namespace quarlex
