// The pass of "&Exécuter" on any bytes, in memory, with box texts from a table: it succeeds
// exactly when the boxes are read and the file starts with "PSD0", reads to its end in the
// Midtown form and has the texture and the polygon of the texture setting, the polygon starting
// with a texture reference and its data word; then the output is the input plus "Updated by
// Quarlex", with only the heights and the target's texture reference (subtype 0, the same last
// bit, the number as its data) changed. (What the command adds on files, the fuzz_commands target
// checks.)
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "common/LittleEndian.h"
#include "fuzz/CommandPasses.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PsdlCommandCheck.h"
#include "psdl/PsdlReader.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

uint32_t bitsAt(const std::string& b, size_t at) { return le::load32(b.data() + at); }
float floatAt(const std::string& b, size_t at) {
    const uint32_t bits = bitsAt(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
void putFloat(std::string& b, size_t at, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((bits >> (8 * i)) & 0xFF);
}

bool isTextureReference(int16_t word) {
    const uint16_t w = uint16_t(word);
    return w < 0x100 && ((w >> 3) & 15) == 10;
}

// The file refuses the texture setting: no such texture, no such polygon, or a polygon that does
// not start with a texture reference and its data word.
bool textureSettingRefused(const PsdlFile& f, const UpdateRequest& r) {
    if (!r.textureOn()) return false;
    const int64_t number = r.textureWord();
    if (number < 0 || number > int64_t(f.textureNames.size())) return true;
    const std::optional<int64_t> target = r.targetPolygonNumber();
    if (!target || *target > int64_t(f.polygons.size())) return true;
    const std::vector<int16_t>& words = f.polygons[size_t(*target - 1)].attributeWords;
    return words.size() < 2 || !isTextureReference(words[0]);
}

// The expected output apart from the terrain heights, whose positions go to `terrainAt`.
std::string expectedOutput(const std::string& in, const PsdlFile& f, const UpdateRequest& r,
                           std::vector<size_t>& terrainAt) {
    std::string out = in;
    for (size_t i = 0; i < f.vertices.size(); ++i) {
        const size_t at = 12 + 12 * i + 4;
        if (r.terrainOn()) {
            terrainAt.push_back(at);
        } else if (r.groundHeight) {
            putFloat(out, at, *r.groundHeight);
        }
    }
    if (r.buildingHeight) {
        for (size_t j = 0; j < f.vertex2Values.size(); ++j)
            putFloat(out, f.offsets.vertex2Count + 4 + 4 * j, *r.buildingHeight);
    }
    if (r.textureOn()) {
        const std::optional<int64_t> target = r.targetPolygonNumber();
        size_t at = f.offsets.storedPolygonCount + 8;
        for (size_t p = 0; p < f.polygons.size(); ++p) {
            const PsdlPolygon& poly = f.polygons[p];
            const size_t words = at + 8 + 4 * poly.points.size();
            if (int64_t(p + 1) == *target) {
                const uint16_t id = uint16_t((uint16_t(poly.attributeWords[0]) & 0x80) | 0x50);
                const uint16_t w = uint16_t(r.textureWord());
                out[words] = char(id);
                out[words + 1] = '\0';
                out[words + 2] = char(w & 0xFF);
                out[words + 3] = char(w >> 8);
            }
            at = words + 2 * poly.attributeWords.size();
        }
    }
    return out + "Updated by Quarlex";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    const fuzz::UpdateCase c = fuzz::updateCase(input);
    const std::string& bytes = c.bytes;
    const std::string name = "ville.psdl";

    // What the request and the reader say on their own.
    std::optional<UpdateRequest> request;
    try {
        request = readUpdateRequest(c.boxes);
    } catch (const Error&) {
    }
    std::optional<PsdlFile> file;
    std::string readError;
    try {
        MemoryByteSource source(bytes, name);
        file = readPsdlFile(source, false, fuzz::kBufferSize);
    } catch (const Error& e) {
        readError = e.what();
    }

    const bool formRefused = bytes.size() >= 12 && bytes.compare(0, 4, "PSD0") != 0;
    const bool settingRefused = request && file && textureSettingRefused(*file, *request);

    const fuzz::PassResult r = fuzz::updatePass(c, name);
    if (!r.ok) {
        const std::string& m = r.message;
        fuzz::checkMessage(m);
        check(!request || formRefused || !file || settingRefused,
              "mise à jour refusée sur un fichier lisible : " + m);
        if (request && formRefused)
            check(fuzz::isFormRefusal(m, "ville.psdl"), "forme refusée sans le dire : " + m);
        if (request && !formRefused && !file && !request->textureOn()) {
            check(m == readError, "message différent de celui du lecteur : " + m);
        }
        if (request && !formRefused && file) {
            check(m.rfind("« Mettre la Texture n° » : ", 0) == 0 ||
                      m.rfind("« Sur le polygone n° » : ", 0) == 0,
                  "refus de la texture sans le nom de sa case : " + m);
        }
        return 0;
    }
    check(request && file,
          "mise à jour réussie sur un fichier illisible ou des cases refusées : " + readError);
    check(!formRefused, "mise à jour réussie sur un fichier qui n'est pas de la forme Midtown");
    check(!settingRefused,
          "mise à jour réussie avec une texture ou un polygone que le fichier n'a pas");
    const std::string& out = r.outputs[0];
    check(out.size() == bytes.size() + 18, "longueur de la sortie : " + std::to_string(out.size()));
    std::vector<size_t> terrainAt;
    std::string expected = expectedOutput(bytes, *file, *request, terrainAt);
    if (!terrainAt.empty()) {
        const double lo = std::floor(std::min(*request->terrainMinimum,
                                              *request->terrainMinimum + *request->terrainMaximum));
        const double hi = std::floor(std::max(*request->terrainMinimum,
                                              *request->terrainMinimum + *request->terrainMaximum));
        for (size_t at : terrainAt) {
            const float z = floatAt(out, at);
            check(z == std::floor(z) && z >= float(lo) && z <= float(hi),
                  "hauteur de terrain hors de l'intervalle : " + std::to_string(z));
            std::memcpy(expected.data() + at, out.data() + at, 4);
        }
    }
    check(out == expected, "la sortie diffère de l'entrée hors des champs changés");
    return 0;
}
