// "&Exécuter": a copy of a PSDL file with new heights, random terrain heights or a texture number
// on one polygon, followed by the signature "Updated by Quarlex".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/CommandPaths.h"

namespace quarlex {

// The texts of the six boxes of the "Update PSDL" frame.
struct UpdateBoxes {
    std::string sethauteur;   // "* du sol"
    std::string setimm;       // "* des Immeubles"
    std::string minalea;      // "* Minimum"
    std::string maxalea;      // "* Maximum"
    std::string settexture;   // "Mettre la Texture n°"
    std::string surpolygone;  // "Sur le polygone n°"
};

// Returns the closing status text; seed fixes the terrain generator (else seeded from the clock).
// Throws Error, leaving the output as it was.
std::string modifie(const CommandPaths& paths, const UpdateBoxes& boxes, std::optional<uint64_t> seed);

}  // namespace quarlex
