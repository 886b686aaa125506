// Sixteen bytes at a time: hexadecimal digits and the ASCII column written, and digit pairs read
// back, with SSE2 where the processor has it and the byte tables everywhere else (defining
// QUARLEX_NO_SIMD builds the table path alone, to test it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hex/D2h.h"
#include "hex/H2d.h"

#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
#include <emmintrin.h>
#endif

namespace quarlex::hexblocks {

// ASCII column: bytes below 20 (decimal) become the byte 2, so no control byte, line feed or
// carriage return ever reaches the text.
inline constexpr std::array<char, 256> kAsciiColumn = [] {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) t[size_t(b)] = char(b < 20 ? 2 : b);
    return t;
}();

#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
inline __m128i nibblesToDigits(__m128i n) {
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
}

// Bytes of at least 20 kept, the others made 2.
inline __m128i asciiColumn(__m128i v) {
    const __m128i kept = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(20)), v);
    return _mm_or_si128(_mm_and_si128(kept, v), _mm_andnot_si128(kept, _mm_set1_epi8(2)));
}
#endif

// 2n digits for n bytes.
inline char* putHexDigits(char* d, const unsigned char* s, size_t n) {
#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
    for (; n >= 16; n -= 16, s += 16, d += 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i low = _mm_set1_epi8(0x0F);
        const __m128i hi = nibblesToDigits(_mm_and_si128(_mm_srli_epi16(v, 4), low));
        const __m128i lo = nibblesToDigits(_mm_and_si128(v, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(hi, lo));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_unpackhi_epi8(hi, lo));
    }
#endif
    for (size_t i = 0; i < n; ++i, d += 2) std::memcpy(d, &kHexPairs[size_t(s[i]) * 2], 2);
    return d;
}

// n characters of the ASCII column.
inline char* putAscii(char* d, const unsigned char* s, size_t n) {
#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
    for (; n >= 16; n -= 16, s += 16, d += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), asciiColumn(v));
    }
#endif
    for (size_t i = 0; i < n; ++i) d[i] = kAsciiColumn[s[i]];
    return d + n;
}

// n characters of the ASCII line above the digits, each followed by a space.
inline char* putAsciiSpaced(char* d, const unsigned char* s, size_t n) {
#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
    for (; n >= 16; n -= 16, s += 16, d += 32) {
        const __m128i a = asciiColumn(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        const __m128i spaces = _mm_set1_epi8(' ');
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(a, spaces));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_unpackhi_epi8(a, spaces));
    }
#endif
    for (size_t i = 0; i < n; ++i, d += 2) {
        d[0] = kAsciiColumn[s[i]];
        d[1] = ' ';
    }
    return d;
}

#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
// The values of sixteen digit characters; false when one of them is not "0"-"9" or "A"-"F".
inline bool digitValues(const unsigned char* s, __m128i& values) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i d = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const __m128i a = _mm_sub_epi8(c, _mm_set1_epi8('A'));
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(a, _mm_set1_epi8(5)), a);
    if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xFFFF) return false;
    values = _mm_or_si128(_mm_and_si128(isDigit, d),
                          _mm_and_si128(isLetter, _mm_add_epi8(a, _mm_set1_epi8(10))));
    return true;
}

// Eight pairs of digit values (first digit in the low byte of each 16-bit lane) as eight bytes
// in the low bytes of the lanes.
inline __m128i pairValues(__m128i v) {
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), 4),
                        _mm_srli_epi16(v, 8));
}
#endif

// Reads whole blocks of 32 digits from [p, end) into o, stopping before the first block that holds
// anything else; returns how many digits were read (twice the bytes written).
inline size_t readDigitBlocks(const unsigned char* p, const unsigned char* end, unsigned char* o) {
    size_t done = 0;
#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
    while (end - p >= 32) {
        __m128i first, second;
        if (!digitValues(p, first) || !digitValues(p + 16, second)) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                         _mm_packus_epi16(pairValues(first), pairValues(second)));
        p += 32;
        o += 16;
        done += 32;
    }
#else
    (void)p;
    (void)end;
    (void)o;
#endif
    return done;
}

}  // namespace quarlex::hexblocks
