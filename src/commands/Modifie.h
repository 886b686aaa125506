// "&Exécuter": a copy of a PSDL file with new heights, random terrain heights or a texture number
// on one polygon, followed by the signature "Updated by Quarlex".
#pragma once

#include <cstdint>
#include <optional>

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"
#include "edit/UpdateRequest.h"

namespace quarlex {

// seed fixes the terrain generator (else seeded from the clock). Throws Error, leaving the output
// as it was.
CommandResult modifie(const CommandPaths& paths, const UpdateTexts& texts,
                      std::optional<uint64_t> seed, const CommandContext& context = {});

}  // namespace quarlex
