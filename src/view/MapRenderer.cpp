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

namespace {

// A ring of radius pixels about the middle of the outline, when the outline is smaller than that.
void drawRingIfSmall(const std::vector<GeometryStep>& steps, const MapView& view, double radius,
                     Rgb colour, DrawingSurface& surface) {
    UserBox box;
    for (const GeometryStep& s : steps) {
        if (s.colour == StepColour::outline) box.widen(s.x, s.y);
    }
    if (box.empty()) return;
    const double kx = std::fabs(view.unitsPerPixelX()), ky = std::fabs(view.unitsPerPixelY());
    if ((box.maxX - box.minX) / kx >= radius && (box.maxY - box.minY) / ky >= radius) return;
    const double cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
    constexpr int kSides = 16;
    const auto at = [&](int k) {
        const double a = 2 * 3.14159265358979323846 * k / kSides;
        return UserPoint{cx + radius * kx * std::cos(a), cy + radius * ky * std::sin(a)};
    };
    for (int k = 0; k < kSides; ++k) {
        const UserPoint a = at(k), b = at(k + 1);
        surface.line(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                     static_cast<float>(b.y), colour);
    }
}

}  // namespace

void renderMarks(const MapGeometry& geometry, const MapMarks& marks, DrawingSurface& surface) {
    std::vector<GeometryStep> steps;
    const std::vector<MarkedRoom>* rooms = marks.rooms;
    if (rooms && !rooms->empty()) {
        // The polygon indices of the marked rooms, each with its level, walked worst level last.
        std::vector<std::pair<uint8_t, size_t>> drawn;
        for (size_t i = 0; i < geometry.polygonCount(); ++i) {
            const int64_t number = geometry.number(i);
            const auto found =
                std::lower_bound(rooms->begin(), rooms->end(), number,
                                 [](const MarkedRoom& r, int64_t n) { return r.number < n; });
            if (found != rooms->end() && found->number == number)
                drawn.emplace_back(found->level, i);
        }
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [level, i] : drawn) {
            const Rgb colour = kLevelColours[std::min<int>(level, kMarkLevels - 1)];
            geometry.steps(i, steps);
            drawOutline(steps, colour, surface);
            if (marks.view) drawRingIfSmall(steps, *marks.view, marks.ringPixels, colour, surface);
        }
    }
    if (marks.picked && *marks.picked < geometry.polygonCount()) {
        geometry.steps(*marks.picked, steps);
        drawOutline(steps, kPickedOrange, surface);
    }
}

}  // namespace quarlex
