// "E&xe --> Hexa-Ascii": any file as a hexadecimal/ASCII dump text.
#pragma once

#include <string>

#include "common/CommandPaths.h"

namespace quarlex {

// The texts and ticks of the dump options' controls.
struct DumpBoxes {
    std::string tbheader = "0";  // "à Passer :"
    std::string htrunc = "32";   // "Valeur par ligne :"
    std::string soudec = "0";    // "Valeur :" of "Sous découpage"
    bool affasc = false;         // "Affichage"
    bool affup = false;          // "Au dessus"
    bool adresse = false;        // "Adresses"
};

// Returns the closing status text; throws Error, leaving the output as it was.
std::string eha(const CommandPaths& paths, const DumpBoxes& boxes);

}  // namespace quarlex
