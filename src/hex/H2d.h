// Hexadecimal digit values: h2d for a text, and the 256-entry table the dump reader decodes with.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quarlex {

// The value 0 to 15 of "0"-"9" and "A"-"F"; kNotAHexDigit for every other byte, lowercase
// "a"-"f" included.
inline constexpr uint8_t kNotAHexDigit = 0xFF;
inline constexpr std::array<uint8_t, 256> kHexDigitValues = [] {
    std::array<uint8_t, 256> values{};
    values.fill(kNotAHexDigit);
    for (int c = '0'; c <= '9'; ++c) values[size_t(c)] = uint8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) values[size_t(c)] = uint8_t(c - 'A' + 10);
    return values;
}();

// The value of a text of upper-case hexadecimal digits, most significant first; "" is 0.
// Throws Error for any other character or for more than sixteen digits.
uint64_t h2d(std::string_view digits);

}  // namespace quarlex
