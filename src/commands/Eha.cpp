#include "commands/Eha.h"

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "hex/DumpWriter.h"

namespace quarlex {

CommandResult eha(const CommandPaths& paths, const DumpTexts& texts,
                  const CommandContext& context) {
    const DumpOptions options = dumpOptionsFromTexts(texts);
    CommandInput input(paths.inputPath, context);
    // The dump of notes.asc would be notes.asc: the set refuses to replace the input.
    OutputSet files(paths.inputPath, context.outputs);
    AtomicOutputFile& file = files.add(paths.outputPath);
    BufferedReader in(input.source());
    BufferedWriter out(file);
    writeDump(in, out, options);
    out.flush();
    files.commitAll();
    return {"Fichier " + shownName(paths.outputPath) + " généré."};
}

}  // namespace quarlex
