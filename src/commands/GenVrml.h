// "Sortie en &VRML": the street outlines and attribute runs of a PSDL file as a VRML 2.0 line set
// in "NAME.wrl".
#pragma once

#include <string>

#include "commands/CommandPaths.h"
#include "commands/WindowState.h"
#include "common/Progress.h"

namespace quarlex {

// Returns the closing status text; throws Error, leaving the output and the state as they were.
std::string genVRML(const CommandPaths& paths, bool midnightForm, WindowState& state,
                    ProgressListener* progress = nullptr);

}  // namespace quarlex
