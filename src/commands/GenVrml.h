// "Sortie en &VRML": the street outlines and attribute runs of a PSDL file as a VRML 2.0 line set.
#pragma once

#include <string>

#include "commands/CommandPaths.h"
#include "commands/WindowState.h"

namespace quarlex {

// Returns the closing status text; throws Error, leaving the outputs and the state as they were.
std::string genVRML(const CommandPaths& paths, bool midnight, WindowState& state);

}  // namespace quarlex
