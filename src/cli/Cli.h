// quarlex-cli: the window's commands without a window. Each command runs the same procedure as
// its menu item on FILE and writes the same files beside it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "commands/CommandResult.h"
#include "commands/Dessine.h"

namespace quarlex {

// How the progress of a long command is shown on err: only where err is a terminal (a line that
// rewrites itself would garble a pipe or a log), and only once the command has run a moment.
struct CliProgress {
    bool errIsTerminal = false;
    int showAfterMs = 500;
};

class Invocation;

// The run of draw --png, from its parsed words and the draw's options. The picture needs Qt Gui,
// whose loading costs a run about 10 ms, as long as a 50 MB copy takes: only the program that
// draws pictures links it (CliPicture.cpp), and quarlex-cli hands such a run over to it.
using PictureDraw = CommandResult (*)(Invocation& in, const DrawOptions& options);

// args are the words after the program name. Prints the closing status text on out and returns
// 0; prints an error on err and returns 1, or 2 for a usage error. drawPicture: the run of
// draw --png (null: refused).
int runCliWith(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const CliProgress& progress, PictureDraw drawPicture);

// runCliWith with the picture drawn here (CliPicture.cpp, which links Qt Gui).
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliProgress& progress = {});

}  // namespace quarlex
