#include "commands/VersMidtown.h"

#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"
#include "edit/ConvertPass.h"

namespace quarlex {

std::string vers_midtown(const CommandPaths& paths, ProgressListener* progress) {
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    CommandInput input(paths.inputPath, progress);
    AtomicOutputFile output(paths.outputPath);
    convertToMidtown(input.source(), output);
    output.commit();
    return "PSDL Midtown Madness 2 Converti.";
}

}  // namespace quarlex
