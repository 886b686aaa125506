#include "commands/Modifie.h"

#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"
#include "edit/UpdatePass.h"

namespace quarlex {

std::string modifie(const CommandPaths& paths, const UpdateTexts& texts,
                    std::optional<uint64_t> seed, ProgressListener* progress) {
    // Every box is checked before any file is touched.
    const UpdateRequest request = readUpdateRequest(texts);
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    CommandInput input(paths.inputPath, progress);
    AtomicOutputFile output(paths.outputPath);
    UnitRandom random(seed.value_or(UnitRandom::clockSeed()));
    updatePsdl(input.source(), output, request, random);
    output.commit();
    return "PSDL Midtown Madness 2 modifié.";
}

}  // namespace quarlex
