// "&Exécuter": a copy of a PSDL file with new heights, random terrain heights or a texture number
// on one polygon, followed by the signature "Updated by Quarlex".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/CommandPaths.h"
#include "common/Progress.h"
#include "edit/UpdateRequest.h"

namespace quarlex {

// Returns the closing status text; seed fixes the terrain generator (else seeded from the clock).
// Throws Error, leaving the output as it was.
std::string modifie(const CommandPaths& paths, const UpdateTexts& texts,
                    std::optional<uint64_t> seed, ProgressListener* progress = nullptr);

}  // namespace quarlex
