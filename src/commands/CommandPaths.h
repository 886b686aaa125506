// The paths of the chosen file and of a command's outputs, kept by the window for the whole run
// of the program; each command rewrites only its own slots.
#pragma once

#include <string>

namespace quarlex {

struct CommandPaths {
    std::string inputPath;
    std::string outputPath;
    std::string polygonTextPath;
    std::string vrmlPath;
    std::string changeListPath;  // the repair's list of changes
};

}  // namespace quarlex
