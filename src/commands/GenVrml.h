// "Sortie en &VRML": the street outlines and attribute runs of a PSDL file as a VRML 2.0 line set
// in "NAME.wrl".
#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"

namespace quarlex {

// Returns the polygon count, with no outlines kept. Throws Error, leaving the output as it was.
CommandResult genVRML(const CommandPaths& paths, bool midnightForm,
                      const CommandContext& context = {});

}  // namespace quarlex
