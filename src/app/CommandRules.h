// The start conditions that the window and the CLI share.
#pragma once

#include "edit/Modifie.h"

namespace quarlex {

// "&Exécuter" runs only when the ground height, the building height or the texture box is
// filled, or both terrain boxes are; the polygon box alone never starts it. Blanks count as text.
inline bool updateStarts(const UpdateBoxes& b) {
    return !b.sethauteur.empty() || !b.setimm.empty() || !b.settexture.empty() ||
           (!b.minalea.empty() && !b.maxalea.empty());
}

}  // namespace quarlex
