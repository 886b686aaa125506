// The form of one line of a hex text, learnt from a line and checked against the next ones sixteen
// bytes at a time: where its digit pairs, its spaces and other fixed characters, its free part
// after "*" and its end stand. A dump repeats one form (or two, with the ASCII line above) on all
// its lines but the last ones, so the reader decodes a line that keeps the form with no test per
// character; a line that does not keep it goes through the reader's general steps.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && !defined(QUARLEX_NO_SIMD)
#include <emmintrin.h>
#define QUARLEX_LINE_SHAPES 1
#endif

namespace quarlex {

#if defined(QUARLEX_LINE_SHAPES)

class LineShape {
  public:
    // Longest line learnt, its end included.
    static constexpr size_t kMaxLength = 112;
    // Bytes that must follow a line's start for it to be checked and decoded: the blocks read and
    // the eight bytes written past the last pair stay in the chunk and in the room reserved.
    static constexpr size_t kRoom = kMaxLength + 32;

    // Learns the form of the line at p (at least kRoom bytes before end): an optional address
    // field ("@", one to fifteen digits, "|"), then pairs of digits and spaces, then either its
    // end (LF or CR LF) or "*" and anything up to a LF. False for any other line, and for a line
    // of digits alone unless `wide`; the form learnt before is kept. With `wide` the form is laid
    // out for the 32-byte steps of WideLines too, where it fits them.
    bool learn(const unsigned char* p, bool wide);

    // Whether the line at p (at least kRoom bytes before end) has this form.
    bool matches(const unsigned char* p) const {
        unsigned bad = length_ == 0;
        for (unsigned b = 0; b < blocks_; ++b) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b));
            const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
            const __m128i a = _mm_sub_epi8(v, _mm_set1_epi8('A'));
            const __m128i hex = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d),
                                             _mm_cmpeq_epi8(_mm_min_epu8(a, _mm_set1_epi8(5)), a));
            if (allDigits_ >> b & 1) {
                bad |= unsigned(_mm_movemask_epi8(hex)) ^ 0xFFFFu;
                continue;
            }
            const __m128i fixed = _mm_cmpeq_epi8(v, fixed_[b]);
            const __m128i lineFeed = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
            const __m128i good = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(hex, digits_[b]), _mm_and_si128(fixed, fixedLanes_[b])),
                _mm_or_si128(_mm_andnot_si128(lineFeed, free_[b]), after_[b]));
            bad |= unsigned(_mm_movemask_epi8(good)) ^ 0xFFFFu;
        }
        return bad == 0;
    }

    // Writes the bytes of the line at p (which matches) at o, and up to eight more bytes of no
    // meaning after them; returns how many bytes the line holds.
    size_t decode(const unsigned char* p, unsigned char* o) const {
        for (unsigned r = 0; r < runs_; ++r) {
            const unsigned char* s = p + runStart_[r];
            unsigned char* d = o + runOut_[r];
            for (unsigned k = 0; k < runPairs_[r]; k += 8, s += 16, d += 8) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                // Digits only: the low four bits, and nine more for "A"-"F".
                const __m128i letter =
                    _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('9')), _mm_set1_epi8(9));
                const __m128i v = _mm_add_epi8(_mm_and_si128(c, _mm_set1_epi8(0x0F)), letter);
                const __m128i pairs =
                    _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), 4),
                                 _mm_srli_epi16(v, 8));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                                 _mm_packus_epi16(pairs, _mm_setzero_si128()));
            }
        }
        return bytes_;
    }

    size_t length() const { return length_; }
    size_t bytes() const { return bytes_; }

    // The form as read 32 bytes at a time (WideLines): the blocks of the line that hold fixed
    // bytes, free bytes or address digits, each tested as a whole; then the line's digit pairs
    // gathered sixteen digits to each half of a 32-byte block, two halves making sixteen bytes.
    struct WideBlock {
        alignas(32) uint8_t bytes[32];  // the fixed bytes, and a LF on each free lane
        uint32_t mustEqual;             // bit k: lane k holds a fixed byte
        uint32_t tested;                // bit k: lane k holds a fixed or a free byte
        uint32_t addressDigits;         // bit k: lane k holds a digit of the address field
        uint8_t at;                     // where the block starts in the line
    };
    struct WidePair {
        // The first and second sixteen bytes from each half's start, gathered into its digits by
        // byte shuffles; digit places past the line's last digit get the digit "0" from pad.
        alignas(32) uint8_t fromFirst[32];
        alignas(32) uint8_t fromSecond[32];
        alignas(32) uint8_t pad[32];
        uint8_t start[2];  // where each half's digits start in the line
        enum class Load : uint8_t { oneRun, twoRuns, gathered } load;
    };
    struct Wide {
        WideBlock blocks[4];
        WidePair pairs[4];
        unsigned blockCount = 0;
        unsigned pairCount = 0;
    };
    // Whether the form was laid out for the 32-byte steps; false also for a form whose sixteen
    // digits in a row spread over more than 32 bytes.
    bool wide() const { return wideReady_; }
    const Wide& wideForm() const { return wide_; }

  private:
    bool learnWide(const unsigned char* p, const uint8_t* lanes, const uint8_t* digitAt);

    static constexpr unsigned kBlocks = kMaxLength / 16;
    static constexpr unsigned kMaxRuns = kMaxLength / 3 + 1;

    unsigned length_ = 0;  // 0: nothing learnt
    unsigned blocks_ = 0;
    unsigned bytes_ = 0;
    unsigned runs_ = 0;
    unsigned allDigits_ = 0;  // bit b: every byte of block b is a digit
    // Lanes of each block, all bits set where the test applies: a digit, a fixed byte (its value in
    // fixed_), a free byte (anything but a LF), or past the line's end.
    __m128i digits_[kBlocks];
    __m128i fixedLanes_[kBlocks];
    __m128i fixed_[kBlocks];
    __m128i free_[kBlocks];
    __m128i after_[kBlocks];
    // Runs of adjacent pairs: where each starts in the line, how many pairs, where its bytes go.
    uint8_t runStart_[kMaxRuns];
    uint8_t runPairs_[kMaxRuns];
    uint8_t runOut_[kMaxRuns];
    bool wideReady_ = false;
    Wide wide_;
};

#endif

}  // namespace quarlex
