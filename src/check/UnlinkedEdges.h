// The rule that an edge without a neighbour must not be an edge of another room, reversed: the
// rooms meet there, yet the game lets a car through the seam and out of the city.
#pragma once

#include <cstdint>
#include <vector>

#include "check/EdgeIndex.h"

namespace quarlex {

inline constexpr int64_t kLargestNeighbour = 0xFFFF;

// For each edge of room (its perimeter points, each with .vertex and .neighbour) whose neighbour
// is 0 and that another room of edges holds from its end back to its start, calls
// found(point, a, b, otherRoom): the edge's point (from 1), its vertices and the first such room.
// A room past the largest number a neighbour field holds cannot be linked, so it is no seam to
// mend.
template <class Point, class Found>
void findUnlinkedEdges(const std::vector<Point>& points, int64_t room, const EdgeIndex& edges,
                       Found&& found) {
    const size_t n = points.size();
    if (n < 2) return;
    for (size_t k = 0; k < n; ++k) {
        if (points[k].neighbour != 0) continue;
        const uint16_t a = points[k].vertex, b = points[k + 1 == n ? 0 : k + 1].vertex;
        if (a == b) continue;
        const int64_t other = edges.otherRoomWith(b, a, room);  // the lowest such room
        if (other != 0 && other <= kLargestNeighbour)
            found(static_cast<int64_t>(k) + 1, int64_t{a}, int64_t{b}, other);
    }
}

}  // namespace quarlex
