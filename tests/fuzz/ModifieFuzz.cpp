// The pass of "&Exécuter" on any bytes, in memory, with box texts from a table: it succeeds
// exactly when the boxes are read and the file reads to its end in the Midtown form, and then the
// output is the input plus "Updated by Quarlex", with only the heights and the one attribute word
// of the request changed. (What the command adds on files, the fuzz_commands target checks.)
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "common/LittleEndian.h"
#include "fuzz/CommandPasses.h"
#include "fuzz/FuzzSupport.h"
#include "psdl/PsdlReader.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

uint32_t bitsAt(const std::string& b, size_t at) {
    return le::load32(b.data() + at);
}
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
        for (size_t j = 0; j < f.vertex2Values.size(); ++j) putFloat(out, f.offsets.vertex2Count + 4 + 4 * j, *r.buildingHeight);
    }
    if (r.textureOn()) {
        const std::optional<int64_t> target = r.targetPolygonNumber();
        size_t at = f.offsets.storedPolygonCount + 8;
        for (size_t p = 0; p < f.polygons.size(); ++p) {
            const PsdlPolygon& poly = f.polygons[p];
            const size_t words = at + 8 + 4 * poly.points.size();
            if (target && int64_t(p + 1) == *target && poly.attributeWords.size() >= 2) {
                const uint16_t w = uint16_t(r.textureWord());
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
        MemoryByteSource source(c.bytes, name);
        file = readPsdlFile(source, false, fuzz::kBufferSize);
    } catch (const Error& e) {
        readError = e.what();
    }

    const fuzz::PassResult r = fuzz::updatePass(c, name);
    if (!r.ok) {
        fuzz::checkMessage(r.message);
        check(!request || !file, "mise à jour refusée sur un fichier lisible : " + r.message);
        if (request && !file) check(r.message == readError, "message différent de celui du lecteur : " + r.message);
        return 0;
    }
    check(request && file, "mise à jour réussie sur un fichier illisible ou des cases refusées : " + readError);

    const std::string& out = r.outputs[0];
    check(out.size() == c.bytes.size() + 18, "longueur de la sortie : " + std::to_string(out.size()));
    std::vector<size_t> terrainAt;
    std::string expected = expectedOutput(c.bytes, *file, *request, terrainAt);
    if (!terrainAt.empty()) {
        const double lo = std::floor(std::min(*request->terrainMinimum, *request->terrainMinimum + *request->terrainMaximum));
        const double hi = std::floor(std::max(*request->terrainMinimum, *request->terrainMinimum + *request->terrainMaximum));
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
