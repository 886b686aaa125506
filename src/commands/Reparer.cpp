#include "commands/Reparer.h"

#include "check/CheckPass.h"
#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/Windows1252.h"

namespace quarlex {

namespace {

void copyAll(ByteSource& source, ByteSink& sink) {
    std::string buffer(size_t(1) << 20, '\0');
    while (const size_t n = source.readSome(buffer.data(), buffer.size()))
        sink.write(buffer.data(), n);
}

}  // namespace

std::string repare(const CommandPaths& paths, const RepairOptions& options,
                   ProgressListener* progress) {
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    refuseOutputOverInput(paths.inputPath, paths.changeListPath);
    CommandInput input(paths.inputPath, progress);
    const RepairPlan plan = planRepair(input.source(), options.mends);
    if (plan.changes() == 0) return "Rien à réparer.";

    input.rewind();
    PatchedSource repaired(input.unreported(), plan.patches);
    // The repaired file checked for its summary alone.
    const CheckTotals totals = checkPsdl(repaired, repaired, CheckOptions{}, CheckOutputs{});
    const std::string summary = checkSummaryText(totals);

    OutputSet outputs;
    if (!options.dryRun) {
        if (!repaired.rewind()) throwFileError("relire", paths.inputPath, errno);
        copyAll(repaired, outputs.add(paths.outputPath));
    }
    std::string list;
    for (const std::string& line : repairListLines(paths.inputPath, plan))
        list += toWindows1252(line) + "\r\n";
    list += toWindows1252(summary) + "\r\n";
    outputs.add(paths.changeListPath).write(list.data(), list.size());
    outputs.commitAll();

    const int64_t made = plan.changes();
    return std::string(options.dryRun ? "Essai de réparation : " : "Réparation : ") +
           std::to_string(made) + (made < 2 ? " modification" : " modifications") +
           (options.dryRun ? " (seule la liste est écrite). " : ". ") + summary;
}

}  // namespace quarlex
