/*
 * Throws Error on every call, before any output or state is touched.
 */
#include "psdl/Dessine.h"

#include "common/Error.h"

namespace quarlex {

std::string dessine(const CommandPaths&, const DrawOptions&, MapRequests&, WindowState&) {
    throw Error("« &Dessiner » n'est pas encore disponible.");
}

}  // namespace quarlex
