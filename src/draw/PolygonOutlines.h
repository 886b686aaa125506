// The outline strings of the polygons of the last map, by polygon number: what the drawing
// command leaves for the polygon viewer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarlex {

struct PolygonOutlines {
    int64_t polygonCount = 0;
    // Entries 0..polygonCount; entry 0 stays empty, and entries past the end of the vector are
    // empty too: the VRML export keeps none, so its memory does not grow with the polygons.
    std::vector<std::string> polygonOutlines;

    // The outline string of polygon p; empty when there is none.
    std::string_view outline(int64_t p) const {
        if (p < 0 || static_cast<uint64_t>(p) >= polygonOutlines.size()) return {};
        return polygonOutlines[static_cast<size_t>(p)];
    }
};

}  // namespace quarlex
