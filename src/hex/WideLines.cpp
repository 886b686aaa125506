#include "hex/WideLines.h"

#if defined(QUARLEX_WIDE_LINES)

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <utility>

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

using Load = LineShape::WidePair::Load;

// A form's blocks and pairs held in registers for a run of lines: the compiler cannot keep them
// there from the form itself, which the bytes written might change for all it knows.
template <unsigned Blocks, unsigned Pairs>
struct HeldForm {
    static constexpr unsigned kBlocks = Blocks == 0 ? 1 : Blocks;
    static constexpr unsigned kPairs = Pairs == 0 ? 1 : Pairs;
    __m256i bytes[kBlocks];
    uint32_t mustEqual[kBlocks], tested[kBlocks];
    // The address field lies at the line's start, in its first block (and that block is tested:
    // it holds the "@").
    uint32_t addressDigits = 0;
    unsigned blockAt[kBlocks];
    __m256i fromFirst[kPairs], fromSecond[kPairs], pad[kPairs];
    unsigned low[kPairs], high[kPairs];

    QUARLEX_AVX2 explicit HeldForm(const LineShape::Wide& w) {
        for (unsigned i = 0; i < Blocks; ++i) {
            const LineShape::WideBlock& b = w.blocks[i];
            bytes[i] = loadAligned(b.bytes);
            mustEqual[i] = b.mustEqual;
            tested[i] = b.tested;
            blockAt[i] = b.at;
            if (i == 0) addressDigits = b.addressDigits;
        }
        for (unsigned j = 0; j < Pairs; ++j) {
            const LineShape::WidePair& pair = w.pairs[j];
            fromFirst[j] = loadAligned(pair.fromFirst);
            fromSecond[j] = loadAligned(pair.fromSecond);
            pad[j] = loadAligned(pair.pad);
            low[j] = pair.start[0];
            high[j] = pair.start[1];
        }
    }
};

// The 32 digits of pair j of the line at p, read as the form's loads let (the loads of a form
// whose pairs differ are those of its most general pair: its shuffles hold for every pair).
template <Load L, unsigned Blocks, unsigned Pairs>
QUARLEX_AVX2 inline __m256i pairDigits(const HeldForm<Blocks, Pairs>& f, unsigned j,
                                       const unsigned char* p) {
    const unsigned char* const low = p + f.low[j];
    const unsigned char* const high = p + f.high[j];
    if constexpr (L == Load::oneRun) return load32(low);
    if constexpr (L == Load::twoRuns) return loadHalves(low, high);
    const __m256i first = _mm256_shuffle_epi8(loadHalves(low, high), f.fromFirst[j]);
    const __m256i second = _mm256_shuffle_epi8(loadHalves(low + 16, high + 16), f.fromSecond[j]);
    return _mm256_or_si256(_mm256_or_si256(first, second), f.pad[j]);
}

// Checks the line at p against the form and writes its bytes at o (and up to fifteen more of no
// meaning); false, with o's bytes of no meaning, when the line does not have the form.
template <Load L, unsigned Blocks, unsigned Pairs>
QUARLEX_AVX2 inline bool decodeLine(const HeldForm<Blocks, Pairs>& f, const unsigned char* p,
                                    unsigned char* o) {
    uint32_t bad = 0;
#pragma GCC unroll 4
    for (unsigned i = 0; i < Blocks; ++i) {
        const __m256i v = load32(p + f.blockAt[i]);
        const auto equal = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, f.bytes[i])));
        bad |= (equal ^ f.mustEqual[i]) & f.tested[i];
        if (i == 0 && f.addressDigits != 0) {
            __m256i letters;
            bad |= ~uint32_t(_mm256_movemask_epi8(digitLanes(v, letters))) & f.addressDigits;
        }
    }
    __m256i ok = _mm256_set1_epi8(-1);
#pragma GCC unroll 4
    for (unsigned j = 0; j + 2 <= Pairs; j += 2, o += 32) {
        const __m256i a = pairValues(pairDigits<L>(f, j, p), ok);
        const __m256i b = pairValues(pairDigits<L>(f, j + 1, p), ok);
        // packus keeps the halves apart: a's low, b's low, a's high, b's high.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
    }
    if constexpr (Pairs % 2 != 0) {
        const __m256i a = pairValues(pairDigits<L>(f, Pairs - 1, p), ok);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, a), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
    }
    return bad == 0 && _mm256_movemask_epi8(ok) == -1;
}

using Run = const unsigned char* (*)(const LineShape&, const unsigned char*, const unsigned char*,
                                     unsigned char*&);

// The lines from p that have the form of shape, while LineShape::kRoom bytes follow their start.
template <Load L, unsigned Blocks, unsigned Pairs>
QUARLEX_AVX2 const unsigned char* wideRun(const LineShape& shape, const unsigned char* p,
                                          const unsigned char* end, unsigned char*& o) {
    const HeldForm<Blocks, Pairs> form(shape.wideForm());
    const size_t length = shape.length();
    const size_t bytes = shape.bytes();
    unsigned char* out = o;
    while (end - p >= ptrdiff_t(LineShape::kRoom) && decodeLine<L>(form, p, out)) {
        p += length;
        out += bytes;
    }
    o = out;
    return p;
}

// The same for a form read sixteen bytes at a time (and for no form: no line).
const unsigned char* narrowRun(const LineShape& shape, const unsigned char* p,
                               const unsigned char* end, unsigned char*& o) {
    while (end - p >= ptrdiff_t(LineShape::kRoom) && shape.matches(p)) {
        shape.decode(p, o);
        p += shape.length();
        o += shape.bytes();
    }
    return p;
}

template <Load L, unsigned Blocks, size_t... Pairs>
constexpr std::array<Run, sizeof...(Pairs)> runsOfBlocks(std::index_sequence<Pairs...>) {
    return {&wideRun<L, Blocks, unsigned(Pairs)>...};
}

template <Load L, size_t... Blocks>
constexpr std::array<std::array<Run, 5>, sizeof...(Blocks)> allRuns(
    std::index_sequence<Blocks...>) {
    return {runsOfBlocks<L, unsigned(Blocks)>(std::make_index_sequence<5>())...};
}

// Each form's steps made for its loads and its counts of blocks and pairs (at most four of each).
constexpr std::array<std::array<std::array<Run, 5>, 5>, 3> kWideRuns = {
    allRuns<Load::oneRun>(std::make_index_sequence<5>()),
    allRuns<Load::twoRuns>(std::make_index_sequence<5>()),
    allRuns<Load::gathered>(std::make_index_sequence<5>())};

Run runOf(const LineShape& shape) {
    if (!shape.wide()) return &narrowRun;
    const LineShape::Wide& w = shape.wideForm();
    Load load = Load::oneRun;
    for (unsigned j = 0; j < w.pairCount; ++j) load = std::max(load, w.pairs[j].load);
    return kWideRuns[size_t(load)][w.blockCount][w.pairCount];
}

}  // namespace

bool available() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

const unsigned char* decodeLines(const LineShape (&shapes)[2], const unsigned char* p,
                                 const unsigned char* end, unsigned char*& o, uint64_t& lines) {
    const Run runs[2] = {runOf(shapes[0]), runOf(shapes[1])};
    uint64_t read[2] = {0, 0};  // the bytes of the lines of each form
    for (;;) {
        const unsigned char* const first = p;
        p = runs[0](shapes[0], p, end, o);
        read[0] += uint64_t(p - first);
        // Where the lines of the first form stop, a line of neither form ends the run.
        const unsigned char* const second = p;
        p = runs[1](shapes[1], p, end, o);
        read[1] += uint64_t(p - second);
        if (p == second) break;
    }
    for (unsigned k = 0; k < 2; ++k) {
        if (read[k] != 0) lines += read[k] / shapes[k].length();
    }
    return p;
}

}  // namespace quarlex::widelines

#endif
