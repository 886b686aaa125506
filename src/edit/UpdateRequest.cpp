#include "edit/UpdateRequest.h"

#include <cmath>
#include <string>

#include "common/BoxNumber.h"
#include "common/Error.h"
#include "common/Rounding.h"

namespace quarlex {

namespace {

constexpr const char* groundLabel = "* du sol";
constexpr const char* buildingLabel = "* des Immeubles";
constexpr const char* minimumLabel = "* Minimum";
constexpr const char* maximumLabel = "* Maximum";
constexpr const char* textureLabel = "Mettre la Texture n°";
constexpr const char* polygonLabel = "Sur le polygone n°";

// Doubles from here on (in magnitude) round to infinity as a 32-bit float: FLT_MAX plus half of
// its last step.
constexpr double floatOverflow = 0x1.ffffffp+127;

bool fitsFloat(double v) { return std::fabs(v) < floatOverflow; }

std::string quoted(const char* label) { return "« " + std::string(label) + " »"; }

// A box text without the blanks around it, as a message shows it.
std::string withoutBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "0 texture", "1 texture", "2 textures": the French plural starts at 2.
std::string counted(int64_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n >= 2 ? "s" : "");
}

[[noreturn]] void outOfRange(const char* label, const std::string& text) {
    throw Error(quoted(label) + " est hors des limites d'un nombre : " + text);
}

}  // namespace

int16_t UpdateRequest::textureWord() const {
    return static_cast<int16_t>(roundHalfEvenToInt64(textureNumber.value_or(0)));
}

std::optional<int64_t> UpdateRequest::targetPolygonNumber() const {
    if (!targetPolygon) return std::nullopt;
    const double t = *targetPolygon;
    // Polygon numbers run from 1 to at most 2^31 - 2.
    if (!(t >= 1.0 && t <= 2147483647.0) || std::floor(t) != t) return std::nullopt;
    return static_cast<int64_t>(t);
}

void checkTextureNumber(const UpdateRequest& request, int64_t textureCount) {
    const int64_t number = request.textureWord();
    if (number >= 0 && number <= textureCount) return;
    throw Error(quoted(textureLabel) + " : la texture " + request.textureNumberText +
                " n'existe pas, le fichier compte " + counted(textureCount, "texture") +
                " (0 : sans texture).");
}

void checkTargetPolygon(const UpdateRequest& request, int64_t polygonCount) {
    const std::optional<int64_t> target = request.targetPolygonNumber();
    if (target && *target <= polygonCount) return;
    throw Error(quoted(polygonLabel) + " : le polygone " + request.targetPolygonText +
                " n'existe pas, le fichier compte " + counted(polygonCount, "polygone") + ".");
}

void refuseTargetWithoutTexture(int64_t polygon, const std::string& found) {
    throw Error(quoted(polygonLabel) + " : le polygone " + std::to_string(polygon) +
                " ne commence pas par une référence de texture (" + found +
                "), sa texture ne peut pas être changée.");
}

UpdateRequest readUpdateRequest(const UpdateTexts& b) {
    UpdateRequest r;
    r.fixBounds = b.fixBounds;
    if (!b.groundHeight.empty()) r.groundHeight = boxFloat(b.groundHeight, groundLabel);
    if (!b.buildingHeight.empty()) {
        // Read as a double, then rounded to the nearest float (texts such as 1.0000000596046448
        // show the difference from reading straight into a float).
        const double v = boxDouble(b.buildingHeight, buildingLabel);
        if (!fitsFloat(v)) outOfRange(buildingLabel, b.buildingHeight);
        r.buildingHeight = static_cast<float>(v);
    }
    if (!b.terrainMinimum.empty() && !b.terrainMaximum.empty()) {
        const double minimum = boxDouble(b.terrainMinimum, minimumLabel);
        double maximum = boxDouble(b.terrainMaximum, maximumLabel);
        if (maximum == 0.0) maximum = 0.1;
        // Every height lies between floor(minimum) and floor(minimum + maximum); beyond 2^53
        // all doubles are whole, so checking the two ends is enough.
        if (!fitsFloat(minimum)) outOfRange(minimumLabel, b.terrainMinimum);
        if (!fitsFloat(minimum + maximum)) {
            throw Error(
                "Le générateur de terrain donnerait des hauteurs hors des limites d'un nombre : " +
                quoted(minimumLabel) + " " + b.terrainMinimum + ", " + quoted(maximumLabel) + " " +
                b.terrainMaximum);
        }
        r.terrainMinimum = minimum;
        r.terrainMaximum = maximum;
    }
    if (!b.textureNumber.empty() && !b.targetPolygon.empty()) {
        const double texture = boxDouble(b.textureNumber, textureLabel);
        const int64_t word = roundHalfEvenToInt64(texture);
        if (word < -32768 || word > 32767) {
            throw Error(quoted(textureLabel) +
                        " n'est pas un numéro de texture (de -32768 à 32767) : " + b.textureNumber);
        }
        r.textureNumber = texture;
        r.targetPolygon = boxDouble(b.targetPolygon, polygonLabel);
        r.textureNumberText = withoutBlanks(b.textureNumber);
        r.targetPolygonText = withoutBlanks(b.targetPolygon);
    }
    return r;
}

}  // namespace quarlex
