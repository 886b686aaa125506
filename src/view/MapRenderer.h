// Draws a kept map geometry for any view in the command's colours and one-pixel lines: a polygon
// that falls inside one pixel is drawn as that one pixel, one wholly outside the picture not at
// all, so that the command's own view comes out as the command drew it, only faster.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "view/DrawingSurface.h"
#include "view/MapGeometry.h"
#include "view/MapView.h"

namespace quarlex {

inline constexpr Rgb kFindingRed{255, 0, 0};
inline constexpr Rgb kPickedOrange{255, 140, 0};

// The outlines drawn over the map: the rooms with findings in red, the picked polygon on top.
struct MapMarks {
    const std::vector<int64_t>* roomsWithFindings = nullptr;  // polygon numbers, increasing
    std::optional<size_t> picked;                              // a polygon index of the geometry
};

// The surface's view must already be view's corners, and the surface cleared.
void renderMap(const MapGeometry& geometry, const MapView& view, DrawingSurface& surface);
void renderMarks(const MapGeometry& geometry, const MapMarks& marks, DrawingSurface& surface);

}  // namespace quarlex
