// What one command leaves in the window for later ones: the polygon count and the outline
// strings of the last map, read by the polygon viewer, and the view extents of the drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/NumberText.h"

namespace quarlex {

struct WindowState {
    bool polygonsKnown = false;  // false until a PSDL has been read: nbpoly stays empty
    int64_t polygonCount = 0;
    // Entries 0..polygonCount; entry 0 stays empty, and entries past the end of the vector are
    // empty too: the VRML export keeps none, so its memory does not grow with the polygons.
    std::vector<std::string> polygonOutlines;
    int32_t viewMin = 100000;
    int32_t viewMax = -100000;

    // The outline string of polygon p; empty when there is none.
    std::string_view outline(int64_t p) const {
        if (p < 0 || static_cast<uint64_t>(p) >= polygonOutlines.size()) return {};
        return polygonOutlines[static_cast<size_t>(p)];
    }

    // The text of the nbpoly label: "sur " and the count, or nothing before any PSDL was read.
    std::string nbpolyText() const { return polygonsKnown ? "sur " + decimalText(polygonCount) : ""; }
};

}  // namespace quarlex
