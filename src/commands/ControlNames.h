// One table of the window's boxes and the command line's options that set the same thing, so
// that a message written with the window's names can speak of the options on the command line.
#pragma once

#include <string>
#include <string_view>

#include "common/Translate.h"

namespace quarlex {

struct ControlName {
    const char* caption;      // the box's caption in French, as messages quote it
    std::string_view option;  // the command line's option
};

inline constexpr ControlName kControlNames[] = {
    {QT_TRANSLATE_NOOP("Boxes", "Midnight PSDL"), "--midnight"},
    {QT_TRANSLATE_NOOP("Boxes", "Sortie 2.VRML"), "--vrml"},
    {QT_TRANSLATE_NOOP("Boxes", "3D Display"), "--3d"},
    {QT_TRANSLATE_NOOP("Boxes", "Départ (0,0)"), "--origin"},
    {QT_TRANSLATE_NOOP("Boxes", "* du sol"), "--ground"},
    {QT_TRANSLATE_NOOP("Boxes", "* des Immeubles"), "--buildings"},
    {QT_TRANSLATE_NOOP("Boxes", "* Minimum"), "--min"},
    {QT_TRANSLATE_NOOP("Boxes", "* Maximum"), "--max"},
    {QT_TRANSLATE_NOOP("Boxes", "Mettre la Texture n°"), "--texture"},
    {QT_TRANSLATE_NOOP("Boxes", "Sur le polygone n°"), "--polygon"},
    {QT_TRANSLATE_NOOP("Boxes", "Recalculer les limites"), "--fix-bounds"},
    {QT_TRANSLATE_NOOP("Boxes", "à Passer"), "--skip"},
    {QT_TRANSLATE_NOOP("Boxes", "Valeur par ligne"), "--per-line"},
    {QT_TRANSLATE_NOOP("Boxes", "Sous découpage"), "--group"},
    {QT_TRANSLATE_NOOP("Boxes", "Polygone"), "--polygons"},
};

// The option of a box's caption; empty for a caption of no option.
inline std::string_view optionOfCaption(std::string_view caption) {
    for (const ControlName& c : kControlNames) {
        if (std::string_view(c.caption) == caption) return c.option;
    }
    return {};
}

// The message as the command line gives it: "cochez « Midnight PSDL »" becomes "ajoutez
// --midnight", "décochez" "retirez", "« * Maximum » est vide" "--max manque", every other quoted
// caption its option, and the converter's menu item its command; in the interface's language,
// the captions as it names them.
inline std::string forCommandLine(std::string message) {
    const auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (size_t at = message.find(from); at != std::string::npos;
             at = message.find(from, at + to.size()))
            message.replace(at, from.size(), to);
    };
    replaceAll(translate("Cli", "convertissez-le d'abord avec « Vers Midtown »"),
               translate("Cli", "convertissez-le d'abord avec quarlex-cli to-midtown"));
    const std::string untick = translate("Cli", "décochez « %1 »"),
                      remove = translate("Cli", "retirez %1"),
                      tick = translate("Cli", "cochez « %1 »"),
                      add = translate("Cli", "ajoutez %1"),
                      empty = translate("Cli", "« %1 » est vide"),
                      missing = translate("Cli", "%1 manque"),
                      quotedCaption = translate("Cli", "« %1 »");
    for (const ControlName& c : kControlNames) {
        const std::string caption = translate("Boxes", c.caption);
        const std::string_view option = c.option;
        replaceAll(fill(untick, {caption}), fill(remove, {option}));
        replaceAll(fill(tick, {caption}), fill(add, {option}));
        replaceAll(fill(empty, {caption}), fill(missing, {option}));
        replaceAll(fill(quotedCaption, {caption}), std::string(option));
    }
    return message;
}

}  // namespace quarlex
