/*
 * Hands the input to writePsdlJson, whose text goes either straight to the caller's sink or
 * through an OutputSet.
 */
#include "commands/VersJson.h"

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/Error.h"
#include "json/PsdlToJson.h"

namespace quarlex {

CommandResult vers_json(const CommandPaths& paths, const CommandContext& context,
                        ByteSink* toSink) {
    CommandInput input(paths.inputPath, context);
    // A sink receives the text as it is produced: no temporary file, no commit, and
    // paths.outputPath is not used.
    if (toSink) {
        writePsdlJson(input.quickRead(), input.source(), *toSink);
        return {};
    }
    OutputSet outputs(paths.inputPath, context.outputs);
    AtomicOutputFile& file = outputs.add(paths.outputPath);
    writePsdlJson(input.quickRead(), input.source(), file);
    outputs.commitAll();
    return {"Fichier " + shownName(paths.outputPath) + " généré."};
}

}  // namespace quarlex
