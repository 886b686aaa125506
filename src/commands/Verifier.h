// "Vé&rifier": what will break in the game, written to "-verif.txt" beside the input, and the
// rooms with findings returned for the map.
#pragma once

#include <string>

#include "check/CheckPass.h"
#include "check/CheckSink.h"
#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"

namespace quarlex {

// Checks the file at inputPath, handing the findings to the outputs.
CheckTotals checkInput(const std::string& inputPath, bool midnightForm, const CheckOutputs& outputs,
                       const CommandContext& context = {});

// Writes the findings to paths.outputPath ("-verif.txt"), and hands them to printer too when
// there is one (the command line's standard output), and the findings themselves to findingsOut
// when there is one (the window's list). The status is the summary, the exit code 1 when a
// finding is worse than a warning (3 for a file that is no PSDL file at all); the rooms with
// findings come back for the map. Throws Error, leaving the output as it was.
CommandResult verifie(const CommandPaths& paths, bool midnightForm,
                      const CommandContext& context = {}, CheckPrinter* printer = nullptr,
                      CheckSink* findingsOut = nullptr);

}  // namespace quarlex
