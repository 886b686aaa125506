// quarlex-cli: the entry point; all the work is in runCli.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    quarlex::CliProgress progress;
    progress.errIsTerminal = isatty(STDERR_FILENO) != 0;
    return quarlex::runCli(args, std::cout, std::cerr, progress);
}
