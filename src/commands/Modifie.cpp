/*
 * Reads the texts into an update request, then runs updatePsdl from the input into a temporary
 * output that takes its final name at commitAll.
 */
#include "commands/Modifie.h"

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "edit/UpdatePass.h"

namespace quarlex {

CommandResult modifie(const CommandPaths& paths, const UpdateTexts& texts,
                      std::optional<uint64_t> seed, const CommandContext& context) {
    // Every box is checked before any file is touched.
    const UpdateRequest request = readUpdateRequest(texts);
    CommandInput input(paths.inputPath, context);
    OutputSet files(paths.inputPath, context.outputs);
    AtomicOutputFile& output = files.add(paths.outputPath);
    // value_or evaluates its argument first: clockSeed() runs even when a seed is given.
    UnitRandom random(seed.value_or(UnitRandom::clockSeed()));
    updatePsdl(input.source(), output, request, random);
    files.commitAll();
    return {"PSDL Midtown Madness 2 modifié."};
}

}  // namespace quarlex
