// "E&xe --> Hexa-Ascii": any file as a hexadecimal/ASCII dump text.
#pragma once

#include <string>

#include "commands/CommandPaths.h"
#include "common/Progress.h"
#include "hex/DumpWriter.h"

namespace quarlex {

// Returns the closing status text; throws Error, leaving the output as it was.
std::string eha(const CommandPaths& paths, const DumpTexts& texts,
                ProgressListener* progress = nullptr);

}  // namespace quarlex
