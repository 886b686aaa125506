#include "commands/VersMidtown.h"

#include "common/AtomicOutputFile.h"
#include "edit/ConvertPass.h"

namespace quarlex {

std::string vers_midtown(const CommandPaths& paths) {
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    FileByteSource input(paths.inputPath);
    AtomicOutputFile output(paths.outputPath);
    convertToMidtown(input, output);
    output.commit();
    return "PSDL Midtown Madness 2 Converti.";
}

}  // namespace quarlex
