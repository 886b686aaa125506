#include "commands/VersMidtown.h"

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "edit/ConvertPass.h"

namespace quarlex {

CommandResult vers_midtown(const CommandPaths& paths, const CommandContext& context) {
    CommandInput input(paths.inputPath, context);
    OutputSet files(paths.inputPath, context.outputs);
    AtomicOutputFile& output = files.add(paths.outputPath);
    convertToMidtown(input.source(), output);
    files.commitAll();
    return {"PSDL Midtown Madness 2 Converti."};
}

}  // namespace quarlex
