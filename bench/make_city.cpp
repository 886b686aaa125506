// Writes a synthetic PSDL city for the benchmarks: a grid of vertices (at most 32767, the reach of
// a 16-bit vertex index), quad polygons over its cells with attribute words that mix header,
// texture, break, Vertex2 and vertex references, and a few trailing bytes (with --midnight, the
// Midnight trailer: flags, prop rules and blocks of the sizes they are known to have). With
// --grammar the polygons lie on the cells of one colour of a chequerboard (no two share an edge),
// carry attributes by type (a texture reference, then a roof with the last bit) and no neighbours,
// and a Midtown trailer with true bounds and one prop path follows them: a city in which the check
// finds nothing. With --faults as well, what the repair mends or lists: every fourth room's roof
// without the last bit, every sixteenth room naming a room that does not name it back, bounds too
// low. Usage: make_city OUTPUT POLYGONS [--midnight] [--grammar [--faults]]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LittleEndian.h"

using bench::f32;
using bench::u16;
using bench::u32;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: make_city OUTPUT POLYGONS [--midnight] [--grammar [--faults]]\n");
        return 2;
    }
    const long long polygons = std::atoll(argv[2]);
    bool midnight = false, grammar = false, faults = false;
    for (int a = 3; a < argc; ++a) {
        midnight = midnight || std::strcmp(argv[a], "--midnight") == 0;
        grammar = grammar || std::strcmp(argv[a], "--grammar") == 0;
        faults = faults || std::strcmp(argv[a], "--faults") == 0;
    }
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    const int side = 181;  // 181 * 181 = 32761 vertices
    std::string o;
    u32(o, midnight ? 0x31445350 : 0x30445350);  // "PSD1" or "PSD0"
    u32(o, 2);
    u32(o, side * side);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            f32(o, i * 40.0f + 0.25f * (j % 3));
            f32(o, float((i * 7 + j * 13) % 23) * 0.5f);
            f32(o, j * 40.0f - 0.5f);
        }
    }
    const int vertex2 = 20;
    u32(o, vertex2);
    for (int k = 0; k < vertex2; ++k) f32(o, 3.0f + k * 1.5f);
    const int textures = 12;
    u32(o, textures + 1);
    for (int t = 1; t <= textures; ++t) {
        const std::string name = "TEX_STREET_" + std::to_string(t);
        o.push_back(char(name.size()));
        o += name;
        if (midnight) o.push_back('\0');
    }
    u32(o, uint32_t(polygons + 1));
    u32(o, 0);
    std::fwrite(o.data(), 1, o.size(), f);
    o.clear();
    const long long cells = (side - 1) * (side - 1);
    for (long long p = 0; p < polygons; ++p) {
        long long c = p % cells;
        int i = int(c % (side - 1)), j = int(c / (side - 1));
        if (grammar) {
            // Only the cells of one colour of a chequerboard: no two rooms share an edge.
            c = p % (cells / 2);
            j = int(c / ((side - 1) / 2));
            i = int(c % ((side - 1) / 2)) * 2 + j % 2;
        }
        const int16_t a = int16_t(j * side + i), b = int16_t(a + 1), d = int16_t(a + side),
                      e = int16_t(d + 1);
        if (grammar) {
            u32(o, 4);
            u32(o, 8);
            const bool oneWay = faults && p % 16 == 5 && polygons > 3;
            for (int16_t v : {a, b, e, d}) {
                u16(o, uint16_t(v));
                u16(o, oneWay && v == a
                           ? uint16_t(1 + (p + 2) % (polygons < 65535 ? polygons : 65535))
                           : 0);
            }
            // Texture index p % textures (data = index + 1), then a roof of 3: id 0x80 | 12 << 3
            // | 3 (without its last bit, 0x63, in a faulty room).
            const int16_t roof = faults && p % 4 == 1 ? 0x63 : 0xE3;
            const int16_t words[8] = {
                80, int16_t(1 + p % textures), roof, int16_t(p % vertex2), a, b, e, d};
            for (int16_t w : words) u16(o, uint16_t(w));
        } else {
            u32(o, 4);
            u32(o, 10);
            // The copies of the grid lie on the same vertices: an edge without a neighbour would be
            // a seam with every other copy, so the last two name the first one's room (or room 1).
            const uint16_t named = uint16_t(p % 7 == 0 ? 1 : p % 7);
            u16(o, uint16_t(a)), u16(o, uint16_t(p % 7));
            u16(o, uint16_t(b)), u16(o, uint16_t(-1));
            u16(o, uint16_t(e)), u16(o, named);
            u16(o, uint16_t(d)), u16(o, named);
            const int16_t words[10] = {
                80, int16_t(1 + p % textures), 0, a, int16_t(p % vertex2), e, 80, 3, 9, d};
            for (int16_t w : words) u16(o, uint16_t(w));
        }
        if (o.size() > (1 << 20)) {
            std::fwrite(o.data(), 1, o.size(), f);
            o.clear();
        }
    }
    if (grammar) {
        // Flags and prop rules (room 0 first), the bounds of the grid, one prop path over rooms
        // 1-10.
        o.append(size_t(2 * (polygons + 1)), '\0');
        for (float v : {0.0f, 0.0f, -0.5f, (side - 1) * 40.0f + 0.5f, faults ? 5.0f : 11.0f,
                        (side - 1) * 40.0f - 0.5f, 3600.25f, 5.5f, 3599.5f, 5092.0f}) {
            f32(o, v);
        }
        u32(o, 1);
        u32(o, 0);
        o += char(1), o += char(1);
        f32(o, 2.0f), f32(o, 2.0f);
        for (int k = 0; k < 9; ++k) u16(o, 0);
        o += char(10);
        for (int16_t r = 1; r <= 10; ++r) u16(o, uint16_t(r));
    } else if (midnight) {
        // The Midnight trailer: flags and prop rules (room 0 first), then blocks of the size one
        // public reader gives them (28 bytes a room, 2 a room and 702 more, the bounds, a word).
        for (long long r = 0; r <= polygons; ++r) o += char(r % 3 == 0 ? 0x08 : 0x04);
        o.append(size_t(polygons + 1), '\0');
        std::fwrite(o.data(), 1, o.size(), f);
        o.assign(size_t(30 * polygons + 702 + 44), '\x5A');
    } else {
        o += "TRAILER!";
    }
    std::fwrite(o.data(), 1, o.size(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}
