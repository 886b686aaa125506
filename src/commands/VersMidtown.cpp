#include "commands/VersMidtown.h"

#include "commands/CommandInput.h"
#include "common/AtomicOutputFile.h"
#include "common/LineFormat.h"

namespace quarlex {

std::string vers_midtown(const CommandPaths& paths, ProgressListener* progress,
                         const ConvertOptions& options) {
    refuseOutputOverInput(paths.inputPath, paths.outputPath);
    CommandInput input(paths.inputPath, progress);
    AtomicOutputFile output(paths.outputPath);
    const ConvertResult result = convertToMidtown(input.source(), output, options);
    output.commit();
    const std::string closing = "PSDL Midtown Madness 2 Converti.";
    if (options.keepTrailer) return closing;
    const auto dropped = static_cast<int64_t>(result.midnightBytesDropped);
    return groupedDecimalText(dropped) + (dropped < 2 ? " octet propre" : " octets propres") +
           " à Midnight retiré" + (dropped < 2 ? "" : "s") + " ; chemins d'objets : 0.\n" + closing;
}

}  // namespace quarlex
