// What the commands leave in the window for later ones: the polygon count and the outline
// strings of the last map, read by the polygon viewer, the view extents of the drawing, and the
// rooms with findings of the last check.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandResult.h"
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

    // Takes what a command learned; what it did not learn stays.
    void merge(CommandResult&& result) {
        if (result.polygons) {
            polygonsKnown = true;
            static_cast<PolygonOutlines&>(*this) = std::move(result.polygons->outlines);
            if (result.polygons->viewMin) viewMin = *result.polygons->viewMin;
            if (result.polygons->viewMax) viewMax = *result.polygons->viewMax;
        }
        if (result.checked) {
            checkedInputPath = std::move(result.checked->inputPath);
            roomsWithFindings = std::move(result.checked->roomsWithFindings);
        }
    }

    // The text of the nbpoly label: "sur " and the count, or nothing before any PSDL was read.
    std::string nbpolyText() const {
        return polygonsKnown ? "sur " + decimalText(polygonCount) : "";
    }
};

}  // namespace quarlex
