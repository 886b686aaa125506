#include "commands/Hae.h"

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "hex/HexTextReader.h"

namespace quarlex {

CommandResult hae(const CommandPaths& paths, const CommandContext& context) {
    CommandInput input(paths.inputPath, context);
    // The reading of x.bin would be x.bin: the set refuses to replace the input.
    OutputSet files(paths.inputPath, context.outputs);
    // The decoded bytes stream into the temporary file; a refused text never reaches the commit,
    // so an older file of the output's name stays as it was. A text without digits gives an
    // empty file.
    AtomicOutputFile& file = files.add(paths.outputPath);
    BufferedReader in(input.source());
    BufferedWriter out(file);
    readHexText(in, out);
    out.flush();
    files.commitAll();
    return {"Fichier " + shownName(paths.outputPath) + " généré."};
}

}  // namespace quarlex
