// The one number formatter of the files Quarlex writes: the parts of a text line formatted straight
// into an output buffer (BufferedWriter::reserve), so that the lines of a large file are made
// without building strings. Plain decimal with "-" for negatives; fixed-width fields keep only
// their last characters. Each call writes at p and returns the position after what it wrote.
#pragma once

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

namespace detail {

inline constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline unsigned digitCount(uint64_t u) {
    unsigned n = 1;
    while (u >= 10000) {
        u /= 10000;
        n += 4;
    }
    return n + (u >= 10) + (u >= 100) + (u >= 1000);
}

// Writes the digits of u so that they end just before end.
inline void digitsBefore(char* end, uint64_t u) {
    while (u >= 100) {
        const unsigned r = static_cast<unsigned>(u % 100);
        u /= 100;
        end -= 2;
        std::memcpy(end, kPairs + 2 * r, 2);
    }
    if (u >= 10) {
        std::memcpy(end - 2, kPairs + 2 * u, 2);
    } else {
        end[-1] = static_cast<char>('0' + u);
    }
}

// Exactly width digits of u, with leading zeros (the higher digits dropped).
inline char* lastDigits(char* p, uint64_t u, size_t width) {
    for (size_t i = width; i-- > 0;) {
        p[i] = static_cast<char>('0' + u % 10);
        u /= 10;
    }
    return p + width;
}

inline uint64_t magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

}  // namespace detail

inline char* unsignedDecimal(char* p, uint64_t u) {
    char* end = p + detail::digitCount(u);
    detail::digitsBefore(end, u);
    return end;
}

inline char* decimal(char* p, int64_t v) {
    if (v < 0) *p++ = '-';
    return unsignedDecimal(p, detail::magnitude(v));
}

// Right-aligned with spaces in width characters; a longer text keeps its last width characters.
inline char* rightAligned(char* p, int64_t v, size_t width) {
    const uint64_t u = detail::magnitude(v);
    const size_t digits = detail::digitCount(u);
    const size_t length = digits + (v < 0 ? 1 : 0);
    if (length > width) return detail::lastDigits(p, u, width < digits ? width : digits);
    for (size_t i = length; i < width; ++i) *p++ = ' ';
    return decimal(p, v);
}

// A value never set: right-aligned, it is width spaces.
inline char* blank(char* p, size_t width) {
    std::memset(p, ' ', width);
    return p + width;
}

// Zero-padded to width digits, keeping the last width digits of a longer number (for counts
// from 1 upwards).
inline char* zeroPadded(char* p, int64_t v, size_t width) {
    const uint64_t u = detail::magnitude(v);
    if (v < 0) *p++ = '-';
    return detail::lastDigits(p, u, width);
}

// At least minDigits upper-case hexadecimal digits, with leading zeros; larger values keep all.
inline char* hex(char* p, uint64_t v, int minDigits = 1) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    int digits = minDigits;
    while (digits < 16 && (v >> (4 * digits)) != 0) ++digits;
    for (int i = digits - 1; i >= 0; --i) *p++ = kDigits[(v >> (4 * i)) & 0xF];
    return p;
}

// The offsets of the report and the dump: at least eight digits.
inline char* hex8(char* p, uint64_t v) { return hex(p, v, 8); }

inline char* endLine(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    return p + 2;
}

inline void appendDecimal(std::string& s, int64_t v) {
    char buf[kNumberMax];
    s.append(buf, static_cast<size_t>(decimal(buf, v) - buf));
}

}  // namespace quarlex::line

namespace quarlex {

// The decimal text of a number, for messages.
inline std::string decimalText(int64_t v) {
    std::string s;
    line::appendDecimal(s, v);
    return s;
}

}  // namespace quarlex
