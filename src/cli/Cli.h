// quarlex-cli: the window's commands without a window. Each command runs the same procedure as
// its menu item on FILE and writes the same files beside it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quarlex {

// How the progress of a long command is shown on err: only where err is a terminal (a line that
// rewrites itself would garble a pipe or a log), and only once the command has run a moment.
struct CliProgress {
    bool errIsTerminal = false;
    int showAfterMs = 500;
};

// args are the words after the program name. Prints the closing status text on out and returns
// 0; prints an error on err and returns 1, or 2 for a usage error.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliProgress& progress = {});

}  // namespace quarlex
