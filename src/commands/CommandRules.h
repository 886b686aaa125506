// The start conditions that the window and the CLI share.
#pragma once

#include <optional>
#include <string>

#include "commands/Modifie.h"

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
    if (partly(b.terrainMinimum, b.terrainMaximum)) {
        return std::string(b.terrainMinimum.empty() ? "« * Minimum »" : "« * Maximum »") +
               " est vide : le générateur de terrain demande un minimum et un maximum.";
    }
    if (partly(b.textureNumber, b.targetPolygon)) {
        return std::string(b.textureNumber.empty() ? "« Mettre la Texture n° »"
                                                   : "« Sur le polygone n° »") +
               " est vide : l'affectation demande une texture et un polygone.";
    }
    if (b.groundHeight.empty() && b.buildingHeight.empty() && b.terrainMinimum.empty() &&
        b.textureNumber.empty() && !otherSetting) {
        return std::string("Aucune modification demandée.");
    }
    return std::nullopt;
}

}  // namespace quarlex
