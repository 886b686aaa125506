#include "commands/Eha.h"

#include "common/AtomicOutputFile.h"
#include "common/ByteIo.h"
#include "hex/DumpWriter.h"

namespace quarlex {

std::string eha(const CommandPaths& paths, const DumpTexts& boxes) {
    const DumpOptions options = dumpOptionsFromTexts(boxes);
    // The dump of notes.asc would be notes.asc: replacing it would lose the input.
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    FileByteSource source(paths.inputPath);
    BufferedReader in(source);
    AtomicOutputFile file(paths.outputPath);
    BufferedWriter out(file);
    writeDump(in, out, options);
    out.flush();
    file.commit();
    return "Fichier " + paths.outputPath + " généré.";
}

}  // namespace quarlex
