/*
 * Refuses the command with an Error before looking at its paths, so no file is touched.
 */
#include "edit/VersMidtown.h"

#include "common/Error.h"

namespace quarlex {

std::string vers_midtown(const CommandPaths&) {
    throw Error("« &Vers Midtown » n'est pas encore disponible.");
}

}  // namespace quarlex
