/*
 * Throws Error on each call, before any path is read or written.
 */
#include "edit/Modifie.h"

#include "common/Error.h"

namespace quarlex {

std::string modifie(const CommandPaths&, const UpdateBoxes&, std::optional<uint64_t>) {
    throw Error("« &Exécuter » n'est pas encore disponible.");
}

}  // namespace quarlex
