// "&Depuis JSON": the PSDL file that a JSON form describes, "NAME.psdl" beside it, then the
// check's summary of the file written, so that an edit that breaks the city shows at once.
#pragma once

#include <string>

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"
#include "common/ByteIo.h"

namespace quarlex {

struct FromJsonOptions {
    // An existing output is replaced only when asked: it is often the city the JSON came from.
    bool replaceExisting = false;
};

// Reads paths.inputPath, or fromSource when there is one (the command line's standard input),
// and writes paths.outputPath. Returns the closing status text with the check's summary; throws
// Error, leaving the output as it was.
CommandResult depuis_json(const CommandPaths& paths, const FromJsonOptions& options,
                          const CommandContext& context = {}, ByteSource* fromSource = nullptr);

// Whether a file (or anything else) stands at path: the output that the window asks about.
bool outputExists(const std::string& path);

}  // namespace quarlex
