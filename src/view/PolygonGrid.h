// A grid over the outlines of a kept map, so that a click finds its polygon at once on a large
// city: each cell lists the polygons whose outline box meets it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "view/MapGeometry.h"
#include "view/MapView.h"

namespace quarlex {

class PolygonGrid {
  public:
    PolygonGrid() = default;
    explicit PolygonGrid(const MapGeometry& geometry);

    // Plan: the polygon whose outline holds (x, y), the smallest one where outlines overlap.
    std::optional<size_t> pickInside(const MapGeometry& geometry, UserPoint at) const;
    // Oblique view: the polygon with the outline nearest to (x, y), at most radius pixels away,
    // with the view's scales.
    std::optional<size_t> pickNearest(const MapGeometry& geometry, UserPoint at,
                                      const MapView& view, double radius) const;
    // Every polygon a click there could pick, the one the pick above gives first: in plan those
    // whose outline holds (x, y), smallest first; in the oblique view those within radius pixels,
    // nearest first. Rooms stacked over others are reached one click after another.
    std::vector<size_t> stackInside(const MapGeometry& geometry, UserPoint at) const;
    std::vector<size_t> stackNearest(const MapGeometry& geometry, UserPoint at, const MapView& view,
                                     double radius) const;
    size_t bytes() const;

  private:
    // The cells from (c0, r0) to (c1, r1) that the box meets.
    bool cellsOf(const UserBox& box, int& c0, int& r0, int& c1, int& r1) const;
    template <typename OnCandidate>
    void forEachCandidate(const UserBox& box, OnCandidate&& onCandidate) const;

    UserBox extent_;
    int columns_ = 0, rows_ = 0;
    double cellWidth_ = 1, cellHeight_ = 1;
    std::vector<uint32_t>
        cellStart_;  // cell k's polygons are entries_[cellStart_[k] .. cellStart_[k + 1])
    std::vector<uint32_t> entries_;
    std::vector<uint32_t> large_;  // polygons that meet too many cells, looked at on every pick
};

// Whether the closed ring of points holds (x, y) (even-odd rule).
bool ringHolds(const std::vector<UserPoint>& ring, UserPoint at);
// The distance in pixels from (x, y) to the nearest segment of the path, with the view's scales.
double pathDistancePixels(const std::vector<UserPoint>& path, UserPoint at, const MapView& view);

}  // namespace quarlex
