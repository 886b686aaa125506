// The start conditions that the window and the CLI share.
#pragma once

#include <optional>
#include <string>

#include "commands/Modifie.h"
#include "common/Translate.h"

namespace quarlex {

// "&Exécuter" runs only on whole settings: a ground or a building height, both terrain bounds, or
// both a texture and its polygon. A setting given in part is refused with a message naming the
// empty box; no setting at all gives "Aucune modification demandée.". otherSetting is a setting
// that needs no box (a check box such as "Recalculer les limites"): it is a whole setting by
// itself. Blanks count as text.
inline std::optional<std::string> updateRefusal(const UpdateTexts& b, bool otherSetting = false) {
    const auto partly = [](const std::string& a, const std::string& b) {
        return a.empty() != b.empty();
    };
    // The empty box named as the window shows it, in the interface's language.
    const auto box = [](const char* caption) { return translate("Boxes", caption); };
    if (partly(b.terrainMinimum, b.terrainMaximum)) {
        return fill(translate("Commands",
                              "« %1 » est vide : le générateur de terrain demande un "
                              "minimum et un maximum."),
                    {box(b.terrainMinimum.empty() ? "* Minimum" : "* Maximum")});
    }
    if (partly(b.textureNumber, b.targetPolygon)) {
        return fill(translate("Commands",
                              "« %1 » est vide : l'affectation demande une texture et "
                              "un polygone."),
                    {box(b.textureNumber.empty() ? "Mettre la Texture n°" : "Sur le polygone n°")});
    }
    if (b.groundHeight.empty() && b.buildingHeight.empty() && b.terrainMinimum.empty() &&
        b.textureNumber.empty() && !otherSetting) {
        return translate("Commands", "Aucune modification demandée.");
    }
    return std::nullopt;
}

}  // namespace quarlex
