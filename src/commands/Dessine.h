// "&Dessiner": the report "$.txt" and the outlines "_.txt" (when kept), the VRML file "2.wrl"
// (when asked), the map drawn, and the outlines left in the window state for the viewer.
#pragma once

#include <functional>
#include <string>

#include "commands/CommandPaths.h"
#include "commands/OutputSet.h"
#include "commands/WindowState.h"
#include "common/Progress.h"
#include "draw/MapRequests.h"

namespace quarlex {

struct DrawOptions {
    bool midnightForm = false;  // the file is read in the Midnight form
    bool writeVrml = false;     // the VRML file "2.wrl" is written too
    bool keepReports = false;   // the report "$.txt" and the outlines "_.txt" are written
    bool keepOutlines = true;   // the outline strings are kept for the polygon viewer
};

// Runs once the file has been read and every output written, before any of them replaces an
// older file, with the outlines the run will leave; it may add outputs of its own. An exception
// from it leaves every file and the window state as they were.
using BeforeCommit = std::function<void(OutputSet& outputs, const PolygonOutlines& outlines)>;

// Returns the closing status text; throws Error, leaving the outputs and the state as they were.
// Report files that are not kept are left as they are.
std::string dessine(const CommandPaths& paths, const DrawOptions& options, MapRequests& map,
                    WindowState& state, ProgressListener* progress = nullptr,
                    const BeforeCommit& beforeCommit = {});

}  // namespace quarlex
