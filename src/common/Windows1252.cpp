#include "common/Windows1252.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
#include <emmintrin.h>
#endif

namespace quarlex {

namespace {

// Code points of the bytes 80..9F; 0 where Windows-1252 leaves the byte undefined (those bytes
// are then read as the C1 control of the same value).
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t codePointOfByte(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) return kHigh[b - 0x80];
    return b;
}

int byteOfCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) return 0x80 + i;
    }
    if (cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0) return static_cast<int>(cp);
    return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

char* putWindows1252(char* p, std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        // Sixteen bytes at a time (else eight), as most of a text is ASCII: stored whole (the
        // output is never ahead of the input, so they have room), and kept up to the first that
        // is not ASCII.
#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
        if (utf8.size() - i >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
            if (high == 0) {
                p += 16;
                i += 16;
                continue;
            }
            const auto ascii = static_cast<size_t>(std::countr_zero(high));
            p += ascii;
            i += ascii;
        }
#endif
        if (utf8.size() - i >= 8) {
            uint64_t word;
            std::memcpy(&word, utf8.data() + i, 8);
            std::memcpy(p, &word, 8);
            const uint64_t high = word & 0x8080808080808080u;
            if (high == 0) {
                p += 8;
                i += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little) {
                const auto ascii = static_cast<size_t>(std::countr_zero(high) / 8);
                p += ascii;
                i += ascii;
            }
        }
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t len;
        if (b < 0x80) {
            // The same byte in both (a few at the end of the text, shorter copied one by one than
            // by a call).
            *p++ = static_cast<char>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07, len = 4;
        } else {
            *p++ = '?';
            ++i;
            continue;
        }
        bool ok = i + len <= utf8.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            *p++ = '?';
            ++i;
            continue;
        }
        const int byte = byteOfCodePoint(cp);
        *p++ = byte < 0 ? '?' : static_cast<char>(byte);
        i += len;
    }
    return p;
}

std::string toWindows1252(std::string_view utf8) {
    std::string out(utf8.size(), '\0');
    out.resize(static_cast<size_t>(putWindows1252(out.data(), utf8) - out.data()));
    return out;
}

char32_t windows1252CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

int windows1252Byte(char32_t codePoint) {
    if (codePoint >= 0x80 && codePoint < 0xA0) return -1;
    return byteOfCodePoint(codePoint);
}

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) appendUtf8(out, codePointOfByte(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace quarlex
