// Little-endian fields, the byte order of every file Quarlex reads and writes: loaded from and
// stored into bytes, or appended to a byte string.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace quarlex::le {

inline uint16_t load16(const char* b) {
    // Each byte goes through uint8_t because char may be signed: 0xFF would otherwise widen to -1
    // and set the higher bits. The bytes 34 12 load as 0x1234.
    return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
}
inline uint32_t load32(const char* b) {
    // Widening to 32 unsigned bits before the shift keeps a top byte of 0x80 or more out of the
    // sign bit of an int.
    return static_cast<uint32_t>(static_cast<uint8_t>(b[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24);
}
inline uint32_t floatBits(float f) {
    uint32_t bits;
    // Copying the bytes keeps the bit pattern without breaking the aliasing rules; 1.0f gives
    // 0x3F800000.
    std::memcpy(&bits, &f, 4);
    return bits;
}
inline float loadFloat(const char* b) {
    const uint32_t bits = load32(b);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline void store16(char* b, uint16_t v) {
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>(v >> 8);
}
// Shifting the value makes the order independent of the machine's own: 0x12345678 is stored as 78
// 56 34 12.
inline void store32(char* b, uint32_t v) {
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>((v >> 8) & 0xFF);
    b[2] = static_cast<char>((v >> 16) & 0xFF);
    b[3] = static_cast<char>(v >> 24);
}

inline void append16(std::string& out, uint16_t v) {
    char b[2];
    store16(b, v);
    out.append(b, 2);
}
inline void append32(std::string& out, uint32_t v) {
    char b[4];
    store32(b, v);
    out.append(b, 4);
}
inline void appendFloat(std::string& out, float f) { append32(out, floatBits(f)); }

}  // namespace quarlex::le
