// "Vers &JSON": any file as its lossless JSON form, "NAME.json" beside it (or on a sink of the
// caller's, the command line's standard output).
#pragma once

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"
#include "common/ByteIo.h"

namespace quarlex {

// Writes paths.outputPath, or to toSink when there is one; returns the closing status text
// (empty for a sink). Throws Error, leaving the output as it was.
CommandResult vers_json(const CommandPaths& paths, const CommandContext& context = {},
                        ByteSink* toSink = nullptr);

}  // namespace quarlex
