/*
 * Runs convertToMidtown from the input into a temporary output, commits it, then words the status
 * from the conversion's result.
 */
#include "commands/VersMidtown.h"

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/LineFormat.h"

namespace quarlex {

CommandResult vers_midtown(const CommandPaths& paths, const CommandContext& context,
                           const ConvertOptions& options) {
    CommandInput input(paths.inputPath, context);
    OutputSet files(paths.inputPath, context.outputs);
    AtomicOutputFile& output = files.add(paths.outputPath);
    const ConvertResult result = convertToMidtown(input.source(), output, options);
    files.commitAll();
    const std::string closing = "PSDL Midtown Madness 2 Converti.";
    // With the trailer kept, the status gives no count of bytes removed.
    if (options.keepTrailer) return {closing};
    const auto dropped = static_cast<int64_t>(result.midnightBytesDropped);
    // French keeps the singular below 2: 0 and 1 give "octet propre" and "retiré", 2 gives "octets
    // propres" and "retirés".
    return {groupedDecimalText(dropped) + (dropped < 2 ? " octet propre" : " octets propres") +
            " à Midnight retiré" + (dropped < 2 ? "" : "s") + " ; chemins d'objets : 0.\n" +
            closing};
}

}  // namespace quarlex
