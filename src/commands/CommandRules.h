// The start conditions that the window and the CLI share.
#pragma once

#include "commands/Modifie.h"

namespace quarlex {

// "&Exécuter" runs only when the ground height, the building height or the texture box is
// filled, or both terrain boxes are, or "Recalculer les limites" is ticked; the polygon box alone
// never starts it. Blanks count as text.
inline bool updateStarts(const UpdateTexts& b) {
    return !b.groundHeight.empty() || !b.buildingHeight.empty() || !b.textureNumber.empty() ||
           (!b.terrainMinimum.empty() && !b.terrainMaximum.empty()) || b.fixBounds;
}

}  // namespace quarlex
