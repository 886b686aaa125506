// quarlex-cli-picture: quarlex-cli with the picture of draw --png drawn in its own process (Qt
// Gui linked in); quarlex-cli runs it for such a run.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "common/InterruptCleanup.h"

int main(int argc, char** argv) {
    // An interrupted run removes its temporary outputs before it exits.
    quarlex::installInterruptCleanup();
    std::vector<std::string> args(argv + 1, argv + argc);
    quarlex::CliProgress progress;
    progress.errIsTerminal = isatty(STDERR_FILENO) != 0;
    return quarlex::runCli(args, std::cout, std::cerr, progress);
}
