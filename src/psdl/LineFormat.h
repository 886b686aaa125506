// Formats the parts of a text line straight into an output buffer (BufferedWriter::reserve), so
// that the report and list lines of a large file are made without building strings. Each call
// writes at p and returns the position after what it wrote.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/ByteIo.h"

namespace quarlex::line {

// The longest number text: "-9223372036854775808".
inline constexpr size_t kNumberMax = 20;

inline char* text(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

inline char* decimal(char* p, int64_t v) { return std::to_chars(p, p + kNumberMax, v).ptr; }

// Right-aligned with spaces in width characters; a longer text keeps its last width characters.
inline char* rightAligned(char* p, int64_t v, size_t width) {
    char buf[kNumberMax];
    const size_t n = static_cast<size_t>(std::to_chars(buf, buf + kNumberMax, v).ptr - buf);
    if (n >= width) return text(p, std::string_view(buf + (n - width), width));
    std::memset(p, ' ', width - n);
    return text(p + (width - n), std::string_view(buf, n));
}

// A value never set: right-aligned, it is width spaces.
inline char* blank(char* p, size_t width) {
    std::memset(p, ' ', width);
    return p + width;
}

// Zero-padded to width digits, keeping the last width characters of a longer number.
inline char* zeroPadded(char* p, int64_t v, size_t width) {
    char buf[kNumberMax];
    const size_t n = static_cast<size_t>(std::to_chars(buf, buf + kNumberMax, v).ptr - buf);
    if (n >= width) return text(p, std::string_view(buf + (n - width), width));
    std::memset(p, '0', width - n);
    return text(p + (width - n), std::string_view(buf, n));
}

// At least eight upper-case hexadecimal digits, with leading zeros.
inline char* hex8(char* p, uint64_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    int digits = 8;
    while (digits < 16 && (v >> (4 * digits)) != 0) ++digits;
    for (int i = digits - 1; i >= 0; --i) *p++ = kDigits[(v >> (4 * i)) & 0xF];
    return p;
}

inline char* endLine(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    return p + 2;
}

inline void appendDecimal(std::string& s, int64_t v) {
    char buf[kNumberMax];
    s.append(buf, static_cast<size_t>(std::to_chars(buf, buf + kNumberMax, v).ptr - buf));
}

}  // namespace quarlex::line
