/*
 * Ends in an Error on every call, without using the paths.
 */
#include "hex/Hae.h"

#include "common/Error.h"

namespace quarlex {

std::string hae(const CommandPaths&) {
    throw Error("« &Hexa-Ascii --> Exe » n'est pas encore disponible.");
}

}  // namespace quarlex
