// "&Dessiner": one pass over a PSDL file that writes the report "$.txt", the outline file "_.txt",
// optionally the VRML file "2.wrl", draws the map and leaves the outlines in the window state.
#pragma once

#include <string>

#include "commands/CommandPaths.h"
#include "commands/WindowState.h"
#include "psdl/MapRequests.h"

namespace quarlex {

struct DrawOptions {
    bool midnightForm = false;  // the file is read in the Midnight form
    bool writeVrml = false;     // the VRML file "2.wrl" is written too
    bool keepReports = false;   // the report "$.txt" and the outlines "_.txt" are kept
};

// Returns the closing status text; throws Error, leaving the outputs and the state as they were.
std::string dessine(const CommandPaths& paths, const DrawOptions& options, MapRequests& map,
                    WindowState& state);

}  // namespace quarlex
