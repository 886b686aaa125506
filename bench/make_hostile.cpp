// Writes the hostile PSDL shapes that the check must take in time close to linear and in memory
// bounded by the input, for bench/hostile.sh:
//   spikes OUTPUT CORNERS          one room whose every corner is a spike, its neighbours
//                                  alternating 0 and 65535
//   counted OUTPUT ATTRIBUTES      one room of ATTRIBUTES counted attributes (triangle fans) of
//                                  65,535 counted vertices each, every reference out of range
//   count OUTPUT                   28 bytes: no vertex, height or texture, a polygon count of
//                                  2147483647
//   vertices OUTPUT VERTICES       VERTICES vertex records left as a hole in the file (a sparse
//                                  file of zeros), then one triangle
//   rooms OUTPUT ROOMS CORNERS     ROOMS non-convex rooms of CORNERS corners, no neighbours:
//                                  circles whose every other corner is a little inside
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LittleEndian.h"

using bench::f32;
using bench::u16;
using bench::u32;

namespace {

// The head of a file up to its polygon section: the vertices given, one Vertex2, one texture.
std::string head(const std::string& vertices, uint32_t vertexCount, uint32_t storedPolygons) {
    std::string o;
    u32(o, 0x30445350);  // "PSD0"
    u32(o, 2);
    u32(o, vertexCount);
    o += vertices;
    u32(o, 1);
    f32(o, 0);
    u32(o, 2);
    o.push_back(4);
    o += "ROAD";
    u32(o, storedPolygons);
    u32(o, 0);
    return o;
}

void roomHead(std::string& o, uint32_t points, uint32_t words) {
    u32(o, points);
    u32(o, words);
}

// A texture reference to the one texture, marked last.
void lastTexture(std::string& o) {
    u16(o, 0x80 | (10 << 3));
    u16(o, 1);
}

bool write(const char* path, const std::string& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    return std::fclose(f) == 0;
}

std::string vertexRecords(const float (*xy)[2], size_t n) {
    std::string v;
    for (size_t i = 0; i < n; ++i) {
        f32(v, xy[i][0]);
        f32(v, 0);
        f32(v, xy[i][1]);
    }
    return v;
}

int spikes(const char* path, long long corners) {
    // Out from vertex 0 to 1, back, out to 2 (beside 1), back: a spike at every corner.
    const float xy[][2] = {{0, 0}, {10, 0}, {10, 0.05f}};
    std::string o = head(vertexRecords(xy, 3), 3, 2);
    corners &= ~3LL;
    roomHead(o, uint32_t(corners), 2);
    static const uint16_t kTurn[4] = {0, 1, 0, 2};
    for (long long k = 0; k < corners; ++k) {
        u16(o, kTurn[k % 4]);
        u16(o, uint16_t(k % 2 ? 65535 : 0));
    }
    lastTexture(o);
    return write(path, o) ? 0 : 1;
}

int counted(const char* path, long long attributes) {
    const float xy[][2] = {{0, 0}, {10, 0}, {10, 10}};
    std::string o = head(vertexRecords(xy, 3), 3, 2);
    const uint32_t n = 65535, body = n + 2;
    roomHead(o, 3, uint32_t(attributes * (2 + body)));
    for (int k = 0; k < 3; ++k) {
        u16(o, uint16_t(k));
        u16(o, 0);
    }
    for (long long a = 0; a < attributes; ++a) {
        u16(o, uint16_t((a + 1 == attributes ? 0x80 : 0) | (6 << 3)));
        u16(o, uint16_t(n));
        for (uint32_t w = 0; w < body; ++w) u16(o, uint16_t(1000 + w % 60000));
    }
    return write(path, o) ? 0 : 1;
}

int count(const char* path) {
    std::string o;
    u32(o, 0x30445350);
    u32(o, 2);
    u32(o, 0);  // vertices
    u32(o, 0);  // Vertex2 values
    u32(o, 0);  // stored texture count
    u32(o, 0x7FFFFFFF);
    u32(o, 0);
    return write(path, o) ? 0 : 1;
}

int vertices(const char* path, long long n) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    std::string o;
    u32(o, 0x30445350);
    u32(o, 2);
    u32(o, uint32_t(n));
    std::fwrite(o.data(), 1, o.size(), f);
    // The records as a hole: zeros that take no disk.
    if (fseeko(f, off_t(12 + 12 * n), SEEK_SET) != 0) return 1;
    o.clear();
    u32(o, 0);
    u32(o, 1);
    u32(o, 2);
    u32(o, 0);
    roomHead(o, 3, 2);
    for (int k = 0; k < 3; ++k) {
        u16(o, uint16_t(k));
        u16(o, 0);
    }
    lastTexture(o);
    std::fwrite(o.data(), 1, o.size(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}

int rooms(const char* path, long long count, long long corners) {
    std::string v;
    for (long long k = 0; k < corners; ++k) {
        const double a = 2 * M_PI * double(k) / double(corners), r = k % 2 ? 99.99 : 100;
        f32(v, float(r * std::cos(a)));
        f32(v, 0);
        f32(v, float(r * std::sin(a)));
    }
    std::string o = head(v, uint32_t(corners), uint32_t(count + 1));
    FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    for (long long r = 0; r < count; ++r) {
        roomHead(o, uint32_t(corners), 2);
        for (long long k = 0; k < corners; ++k) {
            u16(o, uint16_t(k));
            u16(o, 0);
        }
        lastTexture(o);
        if (o.size() > (1 << 20)) {
            std::fwrite(o.data(), 1, o.size(), f);
            o.clear();
        }
    }
    std::fwrite(o.data(), 1, o.size(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arg = [&](int i) { return i < argc ? std::atoll(argv[i]) : 0LL; };
    if (argc >= 3) {
        const std::string shape = argv[1];
        const char* out = argv[2];
        if (shape == "spikes" && argc == 4) return spikes(out, arg(3));
        if (shape == "counted" && argc == 4) return counted(out, arg(3));
        if (shape == "count" && argc == 3) return count(out);
        if (shape == "vertices" && argc == 4) return vertices(out, arg(3));
        if (shape == "rooms" && argc == 5) return rooms(out, arg(3), arg(4));
    }
    std::fprintf(stderr,
                 "usage: make_hostile spikes OUTPUT CORNERS | counted OUTPUT ATTRIBUTES | count "
                 "OUTPUT | vertices OUTPUT VERTICES | rooms OUTPUT ROOMS CORNERS\n");
    return 2;
}
