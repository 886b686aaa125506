#include "commands/Modifie.h"

#include "common/AtomicOutputFile.h"
#include "edit/UpdatePass.h"

namespace quarlex {

std::string modifie(const CommandPaths& paths, const UpdateTexts& boxes, std::optional<uint64_t> seed) {
    // Every box is checked before any file is touched.
    const UpdateRequest request = readUpdateRequest(boxes);
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    FileByteSource input(paths.inputPath);
    AtomicOutputFile output(paths.outputPath);
    UnitRandom random(seed.value_or(UnitRandom::clockSeed()));
    updatePsdl(input, output, request, random);
    output.commit();
    return "PSDL Midtown Madness 2 modifié.";
}

}  // namespace quarlex
