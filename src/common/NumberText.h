// Number texts of the files Quarlex writes: plain decimal with "-" for negatives, fixed-width
// fields that keep only their last characters, and upper-case hexadecimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarlex {

// Writes the decimal text of value into buf (at least 21 bytes) and returns its length.
size_t formatDecimal(char* buf, int64_t value);
// Writes the upper-case hexadecimal text of value (no leading zeros, "0" for zero); buf >= 16.
size_t formatHex(char* buf, uint64_t value);

void appendDecimal(std::string& out, int64_t value);
// The text right-aligned with spaces in width characters; a longer text keeps its last width.
void appendRightAligned(std::string& out, std::string_view text, size_t width);
void appendRightAligned(std::string& out, int64_t value, size_t width);
// The decimal digits padded on the left with zeros to width; a longer number keeps its last width
// characters (negatives are written with their sign before the padding is applied).
void appendZeroPadded(std::string& out, int64_t value, size_t width);
void appendHex(std::string& out, uint64_t value);
// At least minDigits upper-case hexadecimal digits, padded with zeros; longer values keep all.
void appendHexPadded(std::string& out, uint64_t value, size_t minDigits);

std::string decimalText(int64_t value);

}  // namespace quarlex
