#include "commands/Reparer.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <filesystem>
#include <stop_token>
#include <string_view>
#include <thread>

#include "check/CheckPass.h"
#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/TextWriter.h"
#include "common/Translate.h"
#include "common/Windows1252.h"

namespace quarlex {

namespace {

// Copies source from its first byte, by offset (its read position is the check's), until the
// end or a stop.
void copyAll(ByteSource& source, ByteSink& sink, const std::stop_token& stop) {
    std::string buffer(size_t(1) << 20, '\0');
    for (uint64_t at = 0; !stop.stop_requested();) {
        const size_t n = source.readAt(at, buffer.data(), buffer.size());
        if (n == 0) return;
        sink.write(buffer.data(), n);
        at += n;
    }
}

}  // namespace

CommandResult repare(const CommandPaths& paths, const RepairOptions& options,
                     const CommandContext& context) {
    CommandInput input(paths.inputPath, context);
    // Every output is checked before the input is read.
    OutputSet outputs(paths.inputPath, context.outputs);
    AtomicOutputFile* repairedFile = options.dryRun ? nullptr : &outputs.add(paths.outputPath);
    AtomicOutputFile& listFile = outputs.add(paths.changeListPath);

    std::error_code sizeUnknown;
    const auto size = std::filesystem::file_size(paths.inputPath, sizeUnknown);
    const RepairPlan plan = planRepair(input.quickRead(), options.mends, PassThreads::spread,
                                       sizeUnknown ? 0 : static_cast<uint64_t>(size));
    // Nothing to mend: the outputs are dropped unwritten.
    if (plan.changes() == 0) return {translate("Commands", "Rien à réparer.")};

    input.rewind();
    PatchedSource repaired(input.source(), plan.patches);
    // The repaired file is written on a thread, and the change list but for its last line on
    // another, while this one checks the repaired file for the summary (it reads through the
    // progress that the window follows, on this thread).
    PatchedSource copied(input.source(), plan.patches);
    TextWriter list(listFile);
    std::exception_ptr copyFailure, listFailure;
    std::jthread copier;
    if (repairedFile) {
        copier = std::jthread([&](std::stop_token stop) {
            try {
                copyAll(copied, *repairedFile, stop);
            } catch (...) {
                copyFailure = std::current_exception();
            }
        });
    }
    std::jthread lister([&](std::stop_token stop) {
        try {
            // Each line converted straight into the writer's buffer.
            BufferedWriter& out = list.raw();
            forEachRepairListLine(paths.inputPath, plan, [&](std::string_view line) {
                if (stop.stop_requested()) return;
                out.commitReserved(putWindows1252(out.reserve(line.size()), line));
                list.endLine();
            });
        } catch (...) {
            listFailure = std::current_exception();
        }
    });
    const CheckTotals totals = checkPsdl(repaired, repaired, CheckOptions{}, CheckOutputs{});
    const std::string summary = checkSummaryText(totals);
    if (copier.joinable()) copier.join();
    lister.join();
    if (copyFailure) std::rethrow_exception(copyFailure);
    if (listFailure) std::rethrow_exception(listFailure);
    list.line(toWindows1252(summary));
    list.flush();
    outputs.commitAll();

    // The change list holds the French summary; the status, the interface's.
    const int64_t made = plan.changes();
    const int n = static_cast<int>(std::min<int64_t>(made, INT32_MAX));
    const char* sentence =
        options.dryRun
            ? (made < 2 ? QT_TRANSLATE_N_NOOP("Commands",
                                              "Essai de réparation : %1 modification "
                                              "(seule la liste est écrite). %2")
                        : QT_TRANSLATE_N_NOOP("Commands",
                                              "Essai de réparation : %1 modifications "
                                              "(seule la liste est écrite). %2"))
            : (made < 2 ? QT_TRANSLATE_N_NOOP("Commands", "Réparation : %1 modification. %2")
                        : QT_TRANSLATE_N_NOOP("Commands", "Réparation : %1 modifications. %2"));
    return {fill(translate("Commands", sentence, nullptr, n),
                 {std::to_string(made), checkSummaryText(totals, true)})};
}

}  // namespace quarlex
