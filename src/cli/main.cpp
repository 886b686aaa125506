// quarlex-cli: the entry point; all the work is in runCliWith. A draw --png run is handed over to
// quarlex-cli-picture, so that this program starts without loading Qt.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/PictureProgram.h"
#include "common/InterruptCleanup.h"

int main(int argc, char** argv) {
    // An interrupted run removes its temporary outputs before it exits.
    quarlex::installInterruptCleanup();
    quarlex::keepProgramArguments(argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    quarlex::CliProgress progress;
    progress.errIsTerminal = isatty(STDERR_FILENO) != 0;
    return quarlex::runCliWith(args, std::cout, std::cerr, progress, quarlex::runPictureProgram);
}
