// "&Réparer": a copy of a Midtown-form PSDL file with what can be mended without guessing
// mended, "-repare.psdl", and the list of every change, "-repare.txt", ending with the check's
// summary of the repaired file.
#pragma once

#include <string>

#include "check/RepairPass.h"
#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"

namespace quarlex {

struct RepairOptions {
    RepairMends mends;
    bool dryRun = false;  // only the change list is written
};

// The status is the closing text ("Rien à réparer." when nothing is to be mended: then nothing is
// written); throws Error, leaving every output as it was.
CommandResult repare(const CommandPaths& paths, const RepairOptions& options,
                     const CommandContext& context = {});

}  // namespace quarlex
