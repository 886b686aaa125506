#include "commands/VersMidtown.h"

#include <algorithm>
#include <climits>

#include "commands/CommandInput.h"
#include "commands/OutputSet.h"
#include "common/LineFormat.h"
#include "common/Translate.h"

namespace quarlex {

CommandResult vers_midtown(const CommandPaths& paths, const CommandContext& context,
                           const ConvertOptions& options) {
    CommandInput input(paths.inputPath, context);
    OutputSet files(paths.inputPath, context.outputs);
    AtomicOutputFile& output = files.add(paths.outputPath);
    const ConvertResult result = convertToMidtown(input.source(), output, options);
    files.commitAll();
    const std::string closing = translate("Commands", "PSDL Midtown Madness 2 Converti.");
    if (options.keepTrailer) return {closing};
    const auto dropped = static_cast<int64_t>(result.midnightBytesDropped);
    // French takes the singular for 0 and 1 bytes; the count picks the translation's form.
    const int n = static_cast<int>(std::min<int64_t>(dropped, INT32_MAX));
    const std::string sentence =
        dropped < 2
            ? translate("Commands", "%1 octet propre à Midnight retiré ; chemins d'objets : 0.\n%2",
                        nullptr, n)
            : translate("Commands",
                        "%1 octets propres à Midnight retirés ; chemins d'objets : 0.\n%2", nullptr,
                        n);
    return {fill(sentence, {groupedDecimalText(dropped), closing})};
}

}  // namespace quarlex
