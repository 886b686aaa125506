#include "commands/Reparer.h"

#include "check/CheckPass.h"
#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/TextWriter.h"
#include "common/Windows1252.h"

namespace quarlex {

namespace {

void copyAll(ByteSource& source, ByteSink& sink) {
    std::string buffer(size_t(1) << 20, '\0');
    while (const size_t n = source.readSome(buffer.data(), buffer.size()))
        sink.write(buffer.data(), n);
}

}  // namespace

CommandResult repare(const CommandPaths& paths, const RepairOptions& options,
                     const CommandContext& context) {
    CommandInput input(paths.inputPath, context);
    // Every output is checked before the input is read.
    OutputSet outputs(paths.inputPath, context.outputs);
    AtomicOutputFile* repairedFile = options.dryRun ? nullptr : &outputs.add(paths.outputPath);
    AtomicOutputFile& listFile = outputs.add(paths.changeListPath);

    const RepairPlan plan = planRepair(input.quickRead(), options.mends);
    // Nothing to mend: the outputs are dropped unwritten.
    if (plan.changes() == 0) return {"Rien à réparer."};

    input.rewind();
    PatchedSource repaired(input.source(), plan.patches);
    // The repaired file checked for its summary alone.
    const CheckTotals totals = checkPsdl(repaired, repaired, CheckOptions{}, CheckOutputs{});
    const std::string summary = checkSummaryText(totals);

    if (repairedFile) {
        if (!repaired.rewind()) throwFileError("relire", paths.inputPath, errno);
        copyAll(repaired, *repairedFile);
    }
    TextWriter list(listFile);
    for (const std::string& line : repairListLines(paths.inputPath, plan))
        list.line(toWindows1252(line));
    list.line(toWindows1252(summary));
    list.flush();
    outputs.commitAll();

    const int64_t made = plan.changes();
    return {std::string(options.dryRun ? "Essai de réparation : " : "Réparation : ") +
            std::to_string(made) + (made < 2 ? " modification" : " modifications") +
            (options.dryRun ? " (seule la liste est écrite). " : ". ") + summary};
}

}  // namespace quarlex
