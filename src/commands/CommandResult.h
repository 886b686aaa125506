// What a command did, returned to the front end: the closing status text, the exit code, and what
// it learned for the window, which the window merges into its state (the command line drops it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "draw/PolygonOutlines.h"

namespace quarlex {

// The polygons of the file read: their count and outlines (one empty entry when none were
// kept), and the drawing's view extents when it drew.
struct PolygonsRead {
    PolygonOutlines outlines;
    std::optional<int32_t> viewMin, viewMax;
};

// The file checked and the numbers of its rooms with findings, in increasing order.
struct RoomsChecked {
    std::string inputPath;
    std::vector<int64_t> roomsWithFindings;
};

struct CommandResult {
    CommandResult() = default;
    CommandResult(std::string statusText, int code = 0)
        : status(std::move(statusText)), exitCode(code) {}

    std::string status;
    // The command line's exit code for a run that ended: 0; for the check 1 when it found
    // something worse than a warning, 3 when the file is not a PSDL file at all.
    int exitCode = 0;
    std::optional<PolygonsRead> polygons;
    std::optional<RoomsChecked> checked;
};

}  // namespace quarlex
