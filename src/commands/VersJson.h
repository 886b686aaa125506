// "Vers &JSON": any file as its lossless JSON form, "NAME.json" beside it (or on a sink of the
// caller's, the command line's standard output).
#pragma once

#include <string>

#include "commands/CommandPaths.h"
#include "common/ByteIo.h"
#include "common/Progress.h"

namespace quarlex {

// Writes paths.outputPath, or to toSink when there is one; returns the closing status text
// (empty for a sink). Throws Error, leaving the output as it was.
std::string vers_json(const CommandPaths& paths, ProgressListener* progress = nullptr,
                      ByteSink* toSink = nullptr);

}  // namespace quarlex
