// "&Hexa-Ascii --> Exe": a dump text turned back into the bytes it shows.
#pragma once

#include <string>

#include "commands/CommandPaths.h"
#include "common/Progress.h"

namespace quarlex {

// Returns the closing status text; throws Error, leaving the output as it was.
std::string hae(const CommandPaths& paths, ProgressListener* progress = nullptr);

}  // namespace quarlex
