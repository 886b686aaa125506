#include "view/MapRenderer.h"

#include <algorithm>
#include <cmath>

namespace quarlex {

namespace {

std::optional<Rgb> colourOf(StepColour c) {
    if (c == StepColour::blue) return kBlue;
    return std::nullopt;
}

// The outline steps of one polygon in one colour, each line from the outline point before it.
void drawOutline(const std::vector<GeometryStep>& steps, Rgb colour, DrawingSurface& surface) {
    bool started = false;
    float px = 0, py = 0;
    for (const GeometryStep& s : steps) {
        if (s.colour != StepColour::outline) continue;
        if (!started || s.kind != StepKind::lineTo) surface.point(s.x, s.y, colour);
        else surface.line(px, py, s.x, s.y, colour);
        started = true;
        px = s.x, py = s.y;
    }
}

}  // namespace

void renderMap(const MapGeometry& geometry, const MapView& view, DrawingSurface& surface) {
    // Where the command's surface had its current position when the first polygon came.
    float penX = 0, penY = 0;
    if (const auto& o = geometry.originLines()) {
        const float lo = static_cast<float>(o->viewMin), hi = static_cast<float>(o->viewMax);
        surface.line(lo, 0, hi, 0);
        surface.line(0, lo, 0, hi);
        surface.line(lo, 100, hi, 100, kBlue);
        surface.line(100, lo, 100, hi, kBlue);
        penX = 100, penY = hi;
    }
    const double w = view.width, h = view.height;
    std::vector<GeometryStep> steps;
    for (size_t i = 0; i < geometry.polygonCount(); ++i) {
        geometry.steps(i, steps);
        if (steps.empty()) continue;
        // The polygon's extent in pixels, from the pen when its first step is a line.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        const auto widen = [&](float x, float y) {
            const UserPoint p = view.toPixel(x, y);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        };
        if (steps.front().kind == StepKind::lineTo) widen(penX, penY);
        for (const GeometryStep& s : steps) widen(s.x, s.y);
        const GeometryStep& last = steps.back();
        if (maxX < 0 || minX >= w || maxY < 0 || minY >= h) {  // no pixel of it is in the picture
            penX = last.x, penY = last.y;
            continue;
        }
        if (std::floor(minX) == std::floor(maxX) && std::floor(minY) == std::floor(maxY)) {
            // Inside one pixel: every step would paint that pixel, the last one's colour stays.
            const auto lastPainted = std::find_if(steps.rbegin(), steps.rend(),
                                                  [](const GeometryStep& s) { return s.kind != StepKind::move; });
            if (lastPainted != steps.rend()) surface.point(lastPainted->x, lastPainted->y, colourOf(lastPainted->colour));
            penX = last.x, penY = last.y;
            continue;
        }
        for (const GeometryStep& s : steps) {
            if (s.kind == StepKind::plot) surface.point(s.x, s.y, colourOf(s.colour));
            else if (s.kind == StepKind::lineTo) surface.line(penX, penY, s.x, s.y, colourOf(s.colour));
            penX = s.x, penY = s.y;
        }
    }
}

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
