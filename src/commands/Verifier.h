// "Vé&rifier": what will break in the game, written to "-verif.txt" beside the input, and the
// rooms with findings left in the window state for the map.
#pragma once

#include <string>

#include "check/CheckPass.h"
#include "check/CheckSink.h"
#include "commands/CommandPaths.h"
#include "commands/WindowState.h"
#include "common/Progress.h"

namespace quarlex {

// Checks the file at inputPath, handing the findings to the outputs.
CheckTotals checkInput(const std::string& inputPath, bool midnightForm, const CheckOutputs& outputs,
                       ProgressListener* progress = nullptr);

// Writes the findings to paths.outputPath ("-verif.txt"), and hands them to printer too when
// there is one (the command line's standard output); the totals go to totalsOut. Returns the
// closing status text (the summary); throws Error, leaving the output and the state as they were.
std::string verifie(const CommandPaths& paths, bool midnightForm, WindowState& state,
                    ProgressListener* progress = nullptr, CheckPrinter* printer = nullptr,
                    CheckTotals* totalsOut = nullptr);

}  // namespace quarlex
