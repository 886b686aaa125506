// The one number formatter of the files Quarlex writes: the parts of a text line formatted straight
// into an output buffer (BufferedWriter::reserve), so that the lines of a large file are made
// without building strings. Plain decimal with "-" for negatives; fixed-width fields keep only
// their last characters. Each call writes at p and returns the position after what it wrote.
//
// Room: a call that writes a number needs kNumberMax bytes at p, whatever the number: numbers
// below 10^8 are stored as one 8-byte word, so the bytes after the returned position may be
// overwritten (they are left for what follows to fill).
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

inline uint64_t magnitude(int64_t v) {
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// The numbers below this have their digits made all at once in a word.
inline constexpr uint64_t kWordLimit = 100000000;
inline constexpr uint64_t kZeros = 0x3030303030303030;   // "00000000"
inline constexpr uint64_t kSpaces = 0x2020202020202020;  // "        "

// The eight digits of u < 10^8 with leading zeros, each as its value 0-9, one per byte, the
// first digit in the lowest byte (the order of memory on a little-endian machine): u is split
// into halves of four digits, each half into pairs, each pair into digits, all lanes at once.
inline uint64_t digitBytes(uint64_t u) {
    const uint64_t halves = ((u % 10000) << 32) | (u / 10000);
    const uint64_t pairsHigh = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;  // each half / 100
    const uint64_t pairs = ((halves - 100 * pairsHigh) << 16) | pairsHigh;
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;  // each pair / 10
    return ((pairs - 10 * tens) << 8) | tens;
}

// How many of those eight digits lead as zeros, at most seven (zero keeps one digit).
inline unsigned leadingZeros(uint64_t digits) {
    return static_cast<unsigned>(__builtin_ctzll(digits | (uint64_t{1} << 56))) / 8;
}

inline void storeWord(char* p, uint64_t word) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                  "the digit words are laid out little-endian");
    std::memcpy(p, &word, 8);
}

// A mask of the lowest n bytes of a word, n from 0 to 7.
inline uint64_t lowBytes(unsigned n) { return (uint64_t{1} << (8 * n)) - 1; }

}  // namespace detail

inline char* unsignedDecimal(char* p, uint64_t u) {
    if (u < detail::kWordLimit) [[likely]] {
        const uint64_t digits = detail::digitBytes(u);
        const unsigned zeros = detail::leadingZeros(digits);
        detail::storeWord(p, (digits + detail::kZeros) >> (8 * zeros));
        return p + 8 - zeros;
    }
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
    if (u < detail::kWordLimit && width <= 8) [[likely]] {
        // The eight digits with the leading zeros made spaces, the sign in the last of them; the
        // field is the word's last width bytes, when the number fits in it.
        const uint64_t digits = detail::digitBytes(u);
        const unsigned zeros = detail::leadingZeros(digits);
        const unsigned length = 8 - zeros + (v < 0 ? 1 : 0);
        if (length <= width) {
            const uint64_t pad = detail::lowBytes(zeros);
            uint64_t word = ((digits + detail::kZeros) & ~pad) | (detail::kSpaces & pad);
            if (v < 0) word ^= uint64_t{' ' ^ '-'} << (8 * (zeros - 1));
            detail::storeWord(p, word >> (8 * (8 - width)));
            return p + width;
        }
    }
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
    if (width - 1 < 8) [[likely]] {  // 1 to 8
        // The last eight digits with leading zeros; the field is the word's last width bytes.
        detail::storeWord(
            p, (detail::digitBytes(u % detail::kWordLimit) + detail::kZeros) >> (8 * (8 - width)));
        return p + width;
    }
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

// A count written each time it goes up by one, from 0: the next value's digits come from the last
// ones with a carry, where a formatted number would take a division per digit.
class Count {
  public:
    Count() = default;
    // Counting from start (0 or more).
    explicit Count(int64_t start) {
        size_ = static_cast<size_t>(decimal(digits_, start) - digits_);
    }

    // Writes the count at p (room: kNumberMax bytes) and counts one more; returns the end.
    char* putAndCount(char* p) {
        std::memcpy(p, digits_, kNumberMax);
        char* const end = p + size_;
        size_t i = size_;
        while (i > 0 && digits_[i - 1] == '9') digits_[--i] = '0';
        if (i != 0) {
            ++digits_[i - 1];
        } else if (size_ < kNumberMax - 1) {
            std::memmove(digits_ + 1, digits_, size_);
            digits_[0] = '1';
            ++size_;
        }
        return end;
    }

  private:
    char digits_[kNumberMax] = {'0'};
    size_t size_ = 1;
};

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

// The same with its digits in groups of three, as French texts write counts: "8 412".
inline std::string groupedDecimalText(int64_t v) {
    const std::string plain = decimalText(v);
    const size_t sign = v < 0 ? 1 : 0;
    std::string s = plain.substr(0, sign);
    for (size_t i = sign; i < plain.size(); ++i) {
        if (i != sign && (plain.size() - i) % 3 == 0) s.push_back(' ');
        s.push_back(plain[i]);
    }
    return s;
}

}  // namespace quarlex
