// quarlex-cli: the window's commands without a window. Each command runs the same procedure as
// its menu item on FILE and writes the same files beside it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quarlex {

// args are the words after the program name. Prints the closing status text on out and returns
// 0; prints an error on err and returns 1, or 2 for a usage error.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarlex
