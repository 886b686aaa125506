/*
 * Throws Error at once, whatever the paths and boxes hold, so no output is started.
 */
#include "hex/Eha.h"

#include "common/Error.h"

namespace quarlex {

std::string eha(const CommandPaths&, const DumpBoxes&) {
    throw Error("« E&xe --> Hexa-Ascii » n'est pas encore disponible.");
}

}  // namespace quarlex
