// Appends little-endian PSDL fields to a byte string, for the benchmark input generators.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace bench {

inline void u16(std::string& o, uint16_t v) {
    o.push_back(char(v & 0xFF));
    o.push_back(char(v >> 8));
}
inline void u32(std::string& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void f32(std::string& o, float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    u32(o, b);
}

}  // namespace bench
