// "E&xe --> Hexa-Ascii": any file as a hexadecimal/ASCII dump text.
#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"
#include "hex/DumpWriter.h"

namespace quarlex {

// Throws Error, leaving the output as it was.
CommandResult eha(const CommandPaths& paths, const DumpTexts& texts,
                  const CommandContext& context = {});

}  // namespace quarlex
