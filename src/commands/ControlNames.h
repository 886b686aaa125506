// One table of the window's boxes and the command line's options that set the same thing, so
// that a message written with the window's names can speak of the options on the command line.
#pragma once

#include <string>
#include <string_view>

namespace quarlex {

struct ControlName {
    std::string_view caption;  // the box's caption, as messages quote it
    std::string_view option;   // the command line's option
};

inline constexpr ControlName kControlNames[] = {
    {"Midnight PSDL", "--midnight"},
    {"Sortie 2.VRML", "--vrml"},
    {"3D Display", "--3d"},
    {"Départ (0,0)", "--origin"},
    {"* du sol", "--ground"},
    {"* des Immeubles", "--buildings"},
    {"* Minimum", "--min"},
    {"* Maximum", "--max"},
    {"Mettre la Texture n°", "--texture"},
    {"Sur le polygone n°", "--polygon"},
    {"Recalculer les limites", "--fix-bounds"},
    {"à Passer", "--skip"},
    {"Valeur par ligne", "--per-line"},
    {"Sous découpage", "--group"},
    {"Polygone", "--polygons"},
};

// The option of a box's caption; empty for a caption of no option.
inline std::string_view optionOfCaption(std::string_view caption) {
    for (const ControlName& c : kControlNames) {
        if (c.caption == caption) return c.option;
    }
    return {};
}

// The message as the command line gives it: "cochez « Midnight PSDL »" becomes "ajoutez
// --midnight", "décochez" "retirez", "« * Maximum » est vide" "--max manque", every other quoted
// caption its option, and the converter's menu item its command.
inline std::string forCommandLine(std::string message) {
    const auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (size_t at = message.find(from); at != std::string::npos;
             at = message.find(from, at + to.size()))
            message.replace(at, from.size(), to);
    };
    replaceAll("convertissez-le d'abord avec « Vers Midtown »",
               "convertissez-le d'abord avec quarlex-cli to-midtown");
    for (const ControlName& c : kControlNames) {
        const std::string quoted = "« " + std::string(c.caption) + " »";
        const std::string option(c.option);
        replaceAll("décochez " + quoted, "retirez " + option);
        replaceAll("cochez " + quoted, "ajoutez " + option);
        replaceAll(quoted + " est vide", option + " manque");
        replaceAll(quoted, option);
    }
    return message;
}

}  // namespace quarlex
