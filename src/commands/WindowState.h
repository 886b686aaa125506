// What one command leaves in the window for later ones: the polygon count and the outline
// strings of the last map, read by the polygon viewer, and the view extents of the drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/LineFormat.h"
#include "draw/PolygonOutlines.h"

namespace quarlex {

struct WindowState : PolygonOutlines {
    bool polygonsKnown = false;  // false until a PSDL has been read: nbpoly stays empty
    int32_t viewMin = 100000;
    int32_t viewMax = -100000;
    // The file last checked and the numbers of its rooms with findings, in increasing order, so
    // that a map of that file can show them.
    std::string checkedInputPath;
    std::vector<int64_t> roomsWithFindings;

    // The text of the nbpoly label: "sur " and the count, or nothing before any PSDL was read.
    std::string nbpolyText() const {
        return polygonsKnown ? "sur " + decimalText(polygonCount) : "";
    }
};

}  // namespace quarlex
