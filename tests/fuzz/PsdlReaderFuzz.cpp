// The PSDL reader on any bytes, in both forms: it reads the whole file or stops with a
// truncation message naming an offset inside the file (or, for 4 to 11 bytes that do not start
// with "PSD0" or "PSD1", says that they are no PSDL file); what it reads, written back field by
// field, is the file byte for byte, and its offsets are those of the fields.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/ByteIo.h"
#include "common/Error.h"
#include "fuzz/FuzzSupport.h"
#include "psdl/PsdlReader.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

// Low byte first whatever the host's order, as the file stores it. Callers cast signed fields to
// unsigned, so the bit pattern goes out unchanged: -1 gives FF FF.
void u16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
void u32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
// Copies the bits instead of converting the value, so that a NaN payload or a negative zero comes
// back as the same four bytes; a comparison of floats could not show that.
void f32(std::string& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    u32(out, bits);
}

// The file as the records say, with the offsets of the counted sections checked on the way.
std::string writeBack(const PsdlFile& f, bool midnight) {
    // `out` doubles as the position counter: before a section is written, its size is the offset
    // that section must have in the file. Each offset check therefore has to stay just ahead of
    // the write of its count.
    std::string out;
    u32(out, f.headerWord1);
    u32(out, f.headerWord2);
    u32(out, uint32_t(f.vertexCount));
    check(f.offsets.firstVertex == 12, "premier vertex hors de l'octet 12");
    // The count goes out as it was stored, while entryCount gives the number of entries that must
    // follow it. A negative or otherwise odd count thus still comes back bit for bit.
    check(int64_t(f.vertices.size()) == entryCount(f.vertexCount), "nombre de vertex lus");
    for (const auto& v : f.vertices) {
        f32(out, v.x);
        // The file's order is x, z, y: the second float of each vertex is z.
        f32(out, v.z);
        f32(out, v.y);
    }
    // With 4 vertices this is 12 + 4 * 12 = 60.
    check(f.offsets.vertex2Count == out.size(), "décalage du nombre de Vertex2");
    u32(out, uint32_t(f.vertex2Count));
    check(int64_t(f.vertex2Values.size()) == entryCount(f.vertex2Count), "nombre de Vertex2 lus");
    for (float v : f.vertex2Values) f32(out, v);
    check(f.offsets.storedTextureCount == out.size(), "décalage du nombre de textures");
    u32(out, uint32_t(f.storedTextureCount));
    check(int64_t(f.textureNames.size()) == storedEntryCount(f.storedTextureCount),
          "nombre de textures lues");
    for (const auto& name : f.textureNames) {
        // In the Midnight form a name holds one byte more than its length byte says: a 6-byte name
        // is stored with length 5. An empty name would wrap the subtraction to a huge value, which
        // the check below stops before the length is narrowed to a byte.
        const size_t length = name.size() - (midnight ? 1 : 0);
        check(length <= 255 && (!midnight || !name.empty()), "longueur d'un nom de texture");
        out.push_back(char(length));
        out += name;
    }
    check(f.offsets.storedPolygonCount == out.size(), "décalage du nombre de polygones");
    u32(out, uint32_t(f.storedPolygonCount));
    u32(out, f.polygonSectionWord);
    check(int64_t(f.polygons.size()) == storedEntryCount(f.storedPolygonCount),
          "nombre de polygones lus");
    for (const auto& p : f.polygons) {
        check(int64_t(p.points.size()) == entryCount(p.pointCount), "nombre de points lus");
        check(int64_t(p.attributeWords.size()) == entryCount(p.attributeCount),
              "nombre de mots lus");
        // Both counts come before the points, and the attribute words follow the last point.
        u32(out, uint32_t(p.pointCount));
        u32(out, uint32_t(p.attributeCount));
        for (const auto& pt : p.points) {
            u16(out, uint16_t(pt.vertexIndex));
            u16(out, uint16_t(pt.linkedPolygon));
        }
        for (int16_t w : p.attributeWords) u16(out, uint16_t(w));
    }
    check(f.offsets.firstTrailingByte == out.size(), "décalage du premier octet de fin");
    out += f.trailingBytes;
    return out;
}

// The same reading field by field through a small buffer, written back as it goes; an error
// gives its message.
std::string streamBack(const std::string& bytes, bool midnight, size_t bufferSize) {
    // Must bear the same name as the source in readOneForm, since the error messages quote it and
    // are compared whole.
    MemoryByteSource source(bytes, "essai.psdl");
    std::string out;
    try {
        PsdlReader r(source, midnight, bufferSize);
        // The reads follow the file's order, each count being needed to know how many entries to
        // ask for. Entries are numbered from 1.
        const PsdlHeader h = r.readHeader();
        u32(out, h.headerWord1);
        u32(out, h.headerWord2);
        u32(out, uint32_t(h.vertexCount));
        for (int64_t i = 1; i <= entryCount(h.vertexCount); ++i) {
            const PsdlVertex v = r.readVertex(i);
            f32(out, v.x);
            f32(out, v.z);
            f32(out, v.y);
        }
        const int32_t n2 = r.readVertex2Count();
        u32(out, uint32_t(n2));
        for (int64_t i = 1; i <= entryCount(n2); ++i) f32(out, r.readVertex2Value(i));
        const int32_t nt = r.readStoredTextureCount();
        u32(out, uint32_t(nt));
        for (int64_t i = 1; i <= storedEntryCount(nt); ++i) {
            const std::string& name = r.readTextureName(i);
            out.push_back(char(name.size() - (midnight ? 1 : 0)));
            out += name;
        }
        const PolygonSectionHead ph = r.readPolygonSectionHead();
        u32(out, uint32_t(ph.storedPolygonCount));
        u32(out, ph.polygonSectionWord);
        for (int64_t p = 1; p <= storedEntryCount(ph.storedPolygonCount); ++p) {
            const PolygonHead head = r.readPolygonHead(p);
            u32(out, uint32_t(head.pointCount));
            u32(out, uint32_t(head.attributeCount));
            for (int64_t j = 1; j <= entryCount(head.pointCount); ++j) {
                const PolygonPoint pt = r.readPoint(p, j);
                u16(out, uint16_t(pt.vertexIndex));
                u16(out, uint16_t(pt.linkedPolygon));
            }
            for (int64_t k = 1; k <= entryCount(head.attributeCount); ++k)
                u16(out, uint16_t(r.readAttributeWord(p, k)));
        }
        StringSink rest;
        r.copyTrailingBytes(rest);
        out += rest.bytes;
        check(r.offset() == bytes.size(), "la lecture ne finit pas à la fin du fichier");
        return out;
    } catch (const Error& e) {
        // What was written back before the error is dropped. The prefix is the one readOneForm
        // uses, so a single string comparison covers both success and refusal.
        return std::string("ERREUR ") + e.what();
    }
}

// Reads the file whole first and turns the outcome into one string, the rebuilt bytes or "ERREUR "
// and the message, which the field by field reading must then match for each small buffer.
void readOneForm(const std::string& bytes, bool midnight) {
    MemoryByteSource whole(bytes, "essai.psdl");
    std::string result;
    try {
        const PsdlFile f = readPsdlFile(whole, midnight);
        result = writeBack(f, midnight);
        check(result == bytes, "les champs lus ne redonnent pas le fichier");
    } catch (const Error& e) {
        const std::string m = e.what();
        result = "ERREUR " + m;
        const std::string notPsdl = "« essai.psdl » n'est pas un fichier PSDL : il commence par « ";
        if (m.compare(0, notPsdl.size(), notPsdl) == 0) {
            // It takes 4 bytes to see the magic, and from 12 on the header is whole and no longer
            // cut.
            check(bytes.size() >= 4 && bytes.size() < 12,
                  "fichier non PSDL annoncé hors d'un en-tête coupé : " + m);
            // Either magic rules this message out, whichever form is being read: a cut "PSD1" file
            // read as Midtown must be reported as truncated.
            check(bytes.compare(0, 4, "PSD0") != 0 && bytes.compare(0, 4, "PSD1") != 0,
                  "PSDL annoncé non PSDL : " + m);
            for (size_t buffer : {size_t(16), size_t(61)}) {
                check(streamBack(bytes, midnight, buffer) == result,
                      "la lecture par petit tampon diffère");
            }
            // The truncation checks below do not apply to this message, so the small buffers are
            // compared here before leaving.
            return;
        }
        const std::string head = "Fichier PSDL tronqué (« essai.psdl ») : octet ";
        check(m.compare(0, head.size(), head) == 0, "message de troncature inattendu : " + m);
        // stoull takes the digits after the fixed start and stops at the first other character.
        const uint64_t at = std::stoull(m.substr(head.size()));
        // Equality is allowed: a missing field can begin exactly where the file ends.
        check(at <= bytes.size(), "troncature annoncée au-delà de la fin : " + m);
        // The length is tested first, because m.size() - 8 would wrap on a shorter message and
        // compare would throw.
        check(m.size() > 8 && m.compare(m.size() - 8, 8, " attendu") == 0,
              "champ attendu absent : " + m);
    }
    // A small buffer refills inside every field: same records, same message.
    for (size_t buffer : {size_t(16), size_t(61)}) {
        check(streamBack(bytes, midnight, buffer) == result,
              "la lecture par petit tampon (" + std::to_string(buffer) + ") diffère");
    }
}

}  // namespace

// No byte is taken from the input as a setting, so a plain PSDL file serves as a seed as it is.
// Each input goes through both forms, and the one it was not made for must hold to the same rules.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readOneForm(bytes, false);
    readOneForm(bytes, true);
    return 0;
}
