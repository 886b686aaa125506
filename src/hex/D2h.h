// Bytes as two upper-case hexadecimal digits: d2h for one value, and the table of all 256 pairs
// that the dump writer copies from.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quarlex {

// kHexPairs[2 * b] and kHexPairs[2 * b + 1] are the two digits of the byte b ("00" to "FF").
inline constexpr std::array<char, 512> kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (int b = 0; b < 256; ++b) {
        pairs[size_t(2 * b)] = digits[b >> 4];
        pairs[size_t(2 * b + 1)] = digits[b & 15];
    }
    return pairs;
}();

// The last two of "00" followed by the value's upper-case hexadecimal digits: "0A" for 10,
// "AB" for 1AB (hexadecimal).
std::string d2h(uint64_t value);

}  // namespace quarlex
