// quarlex-cli hands a draw --png run over to quarlex-cli-picture, the same commands with the
// picture (Qt Gui) linked in, run in its place with the same words: quarlex-cli itself starts
// without loading Qt.
#pragma once

#include "cli/Cli.h"

namespace quarlex {

// The words the program was started with (main's argv), kept for the hand-over.
void keepProgramArguments(char** argv);

// Runs quarlex-cli-picture in this process's place: beside this program (a build tree), else in
// the folder where it is installed. Returns only by throwing Error when it cannot be run.
CommandResult runPictureProgram(Invocation& in, const DrawOptions& options);

}  // namespace quarlex
