#include "commands/Eha.h"

#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"
#include "common/ByteIo.h"
#include "hex/DumpWriter.h"

namespace quarlex {

std::string eha(const CommandPaths& paths, const DumpTexts& texts, ProgressListener* progress) {
    const DumpOptions options = dumpOptionsFromTexts(texts);
    // The dump of notes.asc would be notes.asc: replacing it would lose the input.
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    CommandInput input(paths.inputPath, progress);
    BufferedReader in(input.source());
    AtomicOutputFile file(paths.outputPath);
    BufferedWriter out(file);
    writeDump(in, out, options);
    out.flush();
    file.commit();
    return "Fichier " + paths.outputPath + " généré.";
}

}  // namespace quarlex
