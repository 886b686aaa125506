// The settings of one "&Exécuter" run, read from the six boxes and the check box of the "Update
// PSDL" frame when the run starts. A setting is present only when its boxes are filled; only those
// boxes are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quarlex {

// The texts of an update's six settings, as typed (an empty text leaves its setting off).
struct UpdateTexts {
    std::string groundHeight;    // "* du sol"
    std::string buildingHeight;  // "* des Immeubles"
    std::string terrainMinimum;  // "* Minimum"
    std::string terrainMaximum;  // "* Maximum"
    std::string textureNumber;   // "Mettre la Texture n°"
    std::string targetPolygon;   // "Sur le polygone n°"
    bool fixBounds = false;      // "Recalculer les limites", ticked
};

struct UpdateRequest {
    std::optional<float> groundHeight;     // into every vertex z
    std::optional<float> buildingHeight;   // into every Vertex2 value
    std::optional<double> terrainMinimum;  // terrain generator: both present or both absent
    std::optional<double> terrainMaximum;  // the width of the range; 0 has become 0.1
    std::optional<double> textureNumber;   // texture setting: both present or both absent
    std::optional<double> targetPolygon;
    std::string textureNumberText, targetPolygonText;  // as typed, for the messages
    // The trailer's bounds computed again from the vertices as written.
    bool fixBounds = false;

    bool terrainOn() const { return terrainMinimum && terrainMaximum; }
    bool textureOn() const { return textureNumber && targetPolygon; }
    // The attribute word written for textureNumber (rounded half to even; the range was checked
    // when the request was read).
    int16_t textureWord() const;
    // The polygon number that targetPolygon names, or none when it is not a whole number from 1
    // up; the update pass refuses both none and a number beyond the last polygon.
    std::optional<int64_t> targetPolygonNumber() const;
};

// The checks of the texture setting against the file, made by the update pass as soon as it has
// read the counts: each throws Error naming the box and what the file holds. A texture number
// runs from 0 (no texture) to the number of texture names; a polygon from 1 to the count.
void checkTextureNumber(const UpdateRequest& request, int64_t textureCount);
void checkTargetPolygon(const UpdateRequest& request, int64_t polygonCount);
// The target polygon does not start with a texture reference followed by its data word; what
// stands there instead: "aucun mot d'attribut", "premier mot d'attribut : 7", ...
[[noreturn]] void refuseTargetWithoutTexture(int64_t polygon, const std::string& found);

// Reads the filled boxes; throws Error naming the box when a text that is read is not a number,
// a height lies outside the range of a 32-bit float, or the texture number, once rounded, does
// not fit a signed 16-bit word.
UpdateRequest readUpdateRequest(const UpdateTexts& boxes);

}  // namespace quarlex
