#include "commands/Hae.h"

#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"
#include "common/ByteIo.h"
#include "hex/HexTextReader.h"

namespace quarlex {

std::string hae(const CommandPaths& paths, ProgressListener* progress) {
    // The reading of x.bin would be x.bin: replacing it would lose the input.
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    CommandInput input(paths.inputPath, progress);
    BufferedReader in(input.source());
    // The decoded bytes stream into the temporary file; a refused text never reaches commit(), so
    // an older file of the output's name stays as it was. A text without digits gives an empty
    // file.
    AtomicOutputFile file(paths.outputPath);
    BufferedWriter out(file);
    readHexText(in, out);
    out.flush();
    file.commit();
    return "Fichier " + paths.outputPath + " généré.";
}

}  // namespace quarlex
