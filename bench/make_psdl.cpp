// Writes a synthetic PSDL file whose size is spread over every section, for the benchmarks of the
// updater and the converter: VERTICES vertex records (indices wrap at 16 bits), VERTEX2 values,
// TEXTURES names, POLYGONS polygons of 3 to 6 points and 4 to 12 attribute words, trailing bytes
// (with --midnight, a Midnight trailer: flags, prop rules, blocks of their known sizes).
// Usage: make_psdl OUTPUT VERTICES VERTEX2 TEXTURES POLYGONS [--midnight]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LittleEndian.h"

using bench::f32;
using bench::u16;
using bench::u32;

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: make_psdl OUTPUT VERTICES VERTEX2 TEXTURES POLYGONS [--midnight]\n");
        return 2;
    }
    const long long vertices = std::atoll(argv[2]), vertex2 = std::atoll(argv[3]);
    const long long textures = std::atoll(argv[4]), polygons = std::atoll(argv[5]);
    const bool midnight = argc > 6 && std::strcmp(argv[6], "--midnight") == 0;
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    std::string o;
    const auto spill = [&] {
        if (o.size() > (1 << 20)) {
            std::fwrite(o.data(), 1, o.size(), f);
            o.clear();
        }
    };
    u32(o, midnight ? 0x31445350 : 0x30445350);  // "PSD1" or "PSD0"
    u32(o, 2);
    u32(o, uint32_t(vertices));
    for (long long i = 0; i < vertices; ++i) {
        f32(o, float(i % 4000) * 10.0f);
        f32(o, float(i % 17) * 0.5f);
        f32(o, float(i / 4000) * 10.0f - 0.5f);
        spill();
    }
    u32(o, uint32_t(vertex2));
    for (long long k = 0; k < vertex2; ++k) {
        f32(o, 3.0f + float(k % 50) * 1.5f);
        spill();
    }
    u32(o, uint32_t(textures + 1));
    for (long long t = 1; t <= textures; ++t) {
        const std::string name = "TEX_" + std::string(size_t(t % 40), 'A') + std::to_string(t);
        o.push_back(char(name.size()));
        o += name;
        if (midnight) o.push_back('\0');
        spill();
    }
    u32(o, uint32_t(polygons + 1));
    u32(o, 0);
    for (long long p = 0; p < polygons; ++p) {
        const int points = 3 + int(p % 4), words = 4 + int(p % 9);
        u32(o, uint32_t(points));
        u32(o, uint32_t(words));
        for (int j = 0; j < points; ++j) {
            u16(o, uint16_t((p * 3 + j) % 32768));
            u16(o, uint16_t(j == 0 ? -1 : j));
        }
        for (int w = 0; w < words; ++w) u16(o, uint16_t(w == 0 ? 80 : (p + w) % 1000));
        spill();
    }
    if (midnight) {
        // The Midnight trailer: flags and prop rules (room 0 first), then blocks of the sizes one
        // public reader gives them.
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
