// The names of every command's output files, formed beside the chosen file from the text of
// its name before the first dot.
#pragma once

#include <string>

#include "commands/CommandPaths.h"

namespace quarlex {

enum class Command {
    hexDump,
    unhex,
    draw,
    vrml,
    update,
    toMidtown,
    check,
    toJson,
    fromJson,
    repair
};

// Writes the command's slots of paths from paths.inputPath and returns the path that the status
// label shows after "-->". Only the file name is searched for its first dot: a dot in a folder
// name never moves the outputs out of the input's folder.
std::string assignOutputPaths(CommandPaths& paths, Command command);

}  // namespace quarlex
