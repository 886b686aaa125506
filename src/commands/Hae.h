// "&Hexa-Ascii --> Exe": a dump text turned back into the bytes it shows.
#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"

namespace quarlex {

// Throws Error, leaving the output as it was.
CommandResult hae(const CommandPaths& paths, const CommandContext& context = {});

}  // namespace quarlex
