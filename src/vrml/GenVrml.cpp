/*
 * Refuses VRML output by throwing Error on every call, returning no string.
 */
#include "vrml/GenVrml.h"

#include "common/Error.h"

namespace quarlex {

std::string genVRML(const CommandPaths&, bool, WindowState&) {
    throw Error("« Sortie en VRML » n'est pas encore disponible.");
}

}  // namespace quarlex
