// Writes a synthetic PSDL city for the benchmarks: a grid of vertices (at most 32767, the reach of
// a 16-bit vertex index), quad polygons over its cells with attribute words that mix header,
// texture, break, Vertex2 and vertex references, and a few trailing bytes.
// Usage: make_city OUTPUT POLYGONS [--midnight]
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
        std::fprintf(stderr, "usage: make_city OUTPUT POLYGONS [--midnight]\n");
        return 2;
    }
    const long long polygons = std::atoll(argv[2]);
    const bool midnight = argc > 3 && std::strcmp(argv[3], "--midnight") == 0;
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
        const long long c = p % cells;
        const int i = int(c % (side - 1)), j = int(c / (side - 1));
        const int16_t a = int16_t(j * side + i), b = int16_t(a + 1), d = int16_t(a + side), e = int16_t(d + 1);
        u32(o, 4);
        u32(o, 10);
        u16(o, uint16_t(a)), u16(o, uint16_t(p % 7));
        u16(o, uint16_t(b)), u16(o, uint16_t(-1));
        u16(o, uint16_t(e)), u16(o, 0);
        u16(o, uint16_t(d)), u16(o, 0);
        const int16_t words[10] = {80, int16_t(1 + p % textures), 0, a, int16_t(p % vertex2), e, 80, 3, 9, d};
        for (int16_t w : words) u16(o, uint16_t(w));
        if (o.size() > (1 << 20)) {
            std::fwrite(o.data(), 1, o.size(), f);
            o.clear();
        }
    }
    o += "TRAILER!";
    std::fwrite(o.data(), 1, o.size(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}
