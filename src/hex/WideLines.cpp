#include "hex/WideLines.h"

#if defined(QUARLEX_WIDE_LINES)

#include <immintrin.h>

#define QUARLEX_AVX2 __attribute__((target("avx2")))

namespace quarlex::widelines {

namespace {

QUARLEX_AVX2 inline __m256i load32(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

QUARLEX_AVX2 inline __m256i loadAligned(const uint8_t (&a)[32]) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(a));
}

// Two 16-byte runs as one block, the first in the low half.
QUARLEX_AVX2 inline __m256i loadHalves(const unsigned char* low, const unsigned char* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Each lane that holds "0"-"9" or "A"-"F".
QUARLEX_AVX2 inline __m256i digitLanes(__m256i c, __m256i& letters) {
    // Shifted so that each range starts at -128, then one signed comparison per range.
    const __m256i d = _mm256_add_epi8(c, _mm256_set1_epi8(char(128 - '0')));
    const __m256i a = _mm256_add_epi8(c, _mm256_set1_epi8(char(128 - 'A')));
    letters = _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 6), a);
    return _mm256_or_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 10), d), letters);
}

// The sixteen pairs of 32 digits (checked into ok) as sixteen 16-bit values.
QUARLEX_AVX2 inline __m256i pairValues(__m256i c, __m256i& ok) {
    __m256i letters;
    ok = _mm256_and_si256(ok, digitLanes(c, letters));
    const __m256i v = _mm256_add_epi8(_mm256_and_si256(c, _mm256_set1_epi8(0x0F)),
                                      _mm256_and_si256(letters, _mm256_set1_epi8(9)));
    // First digit times 16 plus the second.
    return _mm256_maddubs_epi16(v, _mm256_set1_epi16(0x0110));
}

QUARLEX_AVX2 inline __m256i pairDigits(const LineShape::WidePair& pair, const unsigned char* p) {
    const unsigned char* const low = p + pair.start[0];
    const unsigned char* const high = p + pair.start[1];
    switch (pair.load) {
        case LineShape::WidePair::Load::oneRun:
            return load32(low);
        case LineShape::WidePair::Load::twoRuns:
            return loadHalves(low, high);
        case LineShape::WidePair::Load::gathered:
            break;
    }
    const __m256i first = _mm256_shuffle_epi8(loadHalves(low, high), loadAligned(pair.fromFirst));
    const __m256i second =
        _mm256_shuffle_epi8(loadHalves(low + 16, high + 16), loadAligned(pair.fromSecond));
    return _mm256_or_si256(_mm256_or_si256(first, second), loadAligned(pair.pad));
}

// Checks the line at p against the form and writes its bytes at o (and up to fifteen more of no
// meaning); false, with o's bytes of no meaning, when the line does not have the form.
QUARLEX_AVX2 inline bool decodeLine(const LineShape::Wide& w, const unsigned char* p,
                                    unsigned char* o) {
    uint32_t bad = 0;
    for (unsigned i = 0; i < w.blockCount; ++i) {
        const LineShape::WideBlock& b = w.blocks[i];
        const __m256i v = load32(p + b.at);
        const auto equal =
            uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, loadAligned(b.bytes))));
        bad |= (equal ^ b.mustEqual) & b.tested;
        if (b.addressDigits != 0) {
            __m256i letters;
            bad |= ~uint32_t(_mm256_movemask_epi8(digitLanes(v, letters))) & b.addressDigits;
        }
    }
    __m256i ok = _mm256_set1_epi8(-1);
    unsigned j = 0;
    for (; j + 2 <= w.pairCount; j += 2, o += 32) {
        const __m256i a = pairValues(pairDigits(w.pairs[j], p), ok);
        const __m256i b = pairValues(pairDigits(w.pairs[j + 1], p), ok);
        // packus keeps the halves apart: a's low, b's low, a's high, b's high.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
    }
    if (j < w.pairCount) {
        const __m256i a = pairValues(pairDigits(w.pairs[j], p), ok);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, a), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
    }
    return bad == 0 && _mm256_movemask_epi8(ok) == -1;
}

QUARLEX_AVX2 inline bool decodeLine(const LineShape& shape, const unsigned char* p,
                                    unsigned char* o) {
    if (shape.wide()) return decodeLine(shape.wideForm(), p, o);
    if (!shape.matches(p)) return false;
    shape.decode(p, o);
    return true;
}

}  // namespace

bool available() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

QUARLEX_AVX2 const unsigned char* decodeLines(const LineShape (&shapes)[2], const unsigned char* p,
                                              const unsigned char* end, unsigned char*& o,
                                              uint64_t& lines) {
    while (end - p >= ptrdiff_t(LineShape::kRoom)) {
        const LineShape* shape = &shapes[0];
        if (!decodeLine(*shape, p, o)) {
            shape = &shapes[1];
            if (!decodeLine(*shape, p, o)) break;
        }
        o += shape->bytes();
        p += shape->length();
        ++lines;
    }
    return p;
}

}  // namespace quarlex::widelines

#endif
