// Draws a kept map geometry for any view in the command's colours and one-pixel lines: a polygon
// that falls inside one pixel is drawn as that one pixel, one wholly outside the picture not at
// all, so that the command's own view comes out as the command drew it, only faster.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "view/DrawingSurface.h"
#include "view/MapGeometry.h"
#include "view/MapView.h"

namespace quarlex {

inline constexpr Rgb kFindingRed{255, 0, 0};
inline constexpr Rgb kPickedOrange{255, 140, 0};

// The levels of the check's findings, the worst first, and the colour a room is outlined in for
// the worst of its findings.
inline constexpr int kMarkLevels = 4;
inline constexpr Rgb kLevelColours[kMarkLevels] = {
    {170, 0, 200},  // plantage
    {0, 150, 210},  // hors ville
    kFindingRed,    // erreur
    {225, 170, 0},  // avertissement
};

// A room outlined over the map: its number and the level (0 worst) of its worst finding.
struct MarkedRoom {
    int64_t number = 0;
    uint8_t level = 2;
};

// The outlines drawn over the map: the marked rooms in their levels' colours (the worst on top),
// the picked polygon over them.
struct MapMarks {
    const std::vector<MarkedRoom>* rooms = nullptr;  // by increasing number
    std::optional<size_t> picked;                    // a polygon index of the geometry
    // With a view, a marked room smaller than ringPixels there gets a ring of that radius too,
    // so that it shows on a whole-city view.
    const MapView* view = nullptr;
    double ringPixels = 6;
};

// The surface's view must already be view's corners, and the surface cleared.
void renderMap(const MapGeometry& geometry, const MapView& view, DrawingSurface& surface);
// The same on a surface of a known final type, whose calls need no look-up: the window's picture
// draws a large map this way.
template <typename Surface>
void renderMapOn(const MapGeometry& geometry, const MapView& view, Surface& surface);
void renderMarks(const MapGeometry& geometry, const MapMarks& marks, DrawingSurface& surface);

namespace render_detail {

enum class Place { outside, onePixel, drawn };
Place placeInPicture(const MapView& view, double kx, double ky, float minX, float minY, float maxX,
                     float maxY);

inline std::optional<Rgb> colourOf(StepColour c) {
    if (c == StepColour::blue) return kBlue;
    return std::nullopt;
}

// Inside one pixel every step would paint that pixel: the last one's colour stays.
template <typename Surface>
void drawAsPoint(const std::vector<GeometryStep>& steps, Surface& surface) {
    for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
        if (s->kind == StepKind::move) continue;
        surface.point(s->x, s->y, colourOf(s->colour));
        return;
    }
}

// The steps as the command drew them, the first line from the pen (penX, penY).
template <typename Surface>
void drawSteps(const std::vector<GeometryStep>& steps, float penX, float penY, Surface& surface) {
    // The surface's own position is the pen except after a move, which only the pen makes.
    bool penIsCurrent = false;
    for (const GeometryStep& s : steps) {
        if (s.kind == StepKind::plot) {
            surface.point(s.x, s.y, colourOf(s.colour));
            penIsCurrent = true;
        } else if (s.kind == StepKind::lineTo) {
            if (penIsCurrent)
                surface.lineTo(s.x, s.y, colourOf(s.colour));
            else
                surface.line(penX, penY, s.x, s.y, colourOf(s.colour));
            penIsCurrent = true;
        } else {
            penIsCurrent = false;
        }
        penX = s.x, penY = s.y;
    }
}

}  // namespace render_detail

template <typename Surface>
void renderMapOn(const MapGeometry& geometry, const MapView& view, Surface& surface) {
    using namespace render_detail;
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
    const double kx = view.width / (view.right - view.left),
                 ky = view.height / (view.bottom - view.top);
    std::vector<GeometryStep> steps;
    const auto drawPolygon = [&] {
        if (steps.empty()) return;
        // The polygon's extent in drawing units, from the pen when its first line starts there.
        float minX = steps[0].x, maxX = minX, minY = steps[0].y, maxY = minY;
        if (steps[0].kind == StepKind::lineTo) {
            minX = std::min(minX, penX), maxX = std::max(maxX, penX);
            minY = std::min(minY, penY), maxY = std::max(maxY, penY);
        }
        for (const GeometryStep& s : steps) {
            minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
        }
        const Place place = placeInPicture(view, kx, ky, minX, minY, maxX, maxY);
        if (place == Place::onePixel) drawAsPoint(steps, surface);
        if (place == Place::drawn) drawSteps(steps, penX, penY, surface);
        penX = steps.back().x, penY = steps.back().y;
        steps.clear();
    };
    geometry.forEachPolygon([&](size_t) { drawPolygon(); },
                            [&](const GeometryStep& s) { steps.push_back(s); });
    drawPolygon();
}

}  // namespace quarlex
