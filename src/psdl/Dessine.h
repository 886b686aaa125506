// "&Dessiner": one pass over a PSDL file that writes the report "$.txt", the outline file "_.txt",
// optionally the VRML file "2.wrl", draws the map and leaves the outlines in the window state.
#pragma once

#include <string>

#include "common/CommandPaths.h"
#include "common/WindowState.h"
#include "psdl/MapRequests.h"

namespace quarlex {

struct DrawOptions {
    bool midnight = false;   // the "Midnight PSDL" box: the reader's form
    bool setvrml = false;    // the "Sortie 2.VRML" box
    std::string sethauteur;  // the reports are kept only when it holds exactly "$"
};

// Returns the closing status text; throws Error, leaving the outputs and the state as they were.
std::string dessine(const CommandPaths& paths, const DrawOptions& options, MapRequests& map,
                    WindowState& state);

}  // namespace quarlex
