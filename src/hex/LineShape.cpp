/*
 * Learns a line by walking its characters once, giving each a lane kind and joining adjacent digit
 * pairs into runs. The lanes then become the 16-byte masks that matches() tests and, on request,
 * the 32-byte blocks and shuffle tables of the wide steps. The members are written after the walk
 * has accepted the line, so a refused line leaves the earlier form whole.
 */
#include "hex/LineShape.h"

#if defined(QUARLEX_LINE_SHAPES)

#include <array>
#include <cstring>

#include "hex/H2d.h"

namespace quarlex {

namespace {

bool isDigit(unsigned char c) { return kHexDigitValues[c] != kNotAHexDigit; }

// Address digits have their own kind because they are checked as digits but give no bytes.
enum class Lane : uint8_t { after, digit, fixed, free, address };

}  // namespace

bool LineShape::learn(const unsigned char* p, bool wide) {
    std::array<Lane, kBlocks * 16> lanes{};
    unsigned runs = 0, bytes = 0, i = 0;
    uint8_t runStart[kMaxRuns], runPairs[kMaxRuns], runOut[kMaxRuns];
    const auto fixed = [&](unsigned at) { lanes[at] = Lane::fixed; };

    if (p[0] == '@') {
        fixed(i++);
        while (i < 16 && isDigit(p[i])) lanes[i++] = Lane::address;
        // With i below 16, the field and its "|" lie in the line's first block, the one where the
        // wide steps check address digits.
        if (i == 1 || i == 16 || p[i] != '|') return false;
        fixed(i++);
    }
    for (;;) {
        // A turn may read p[i + 1] and mark two lanes, so both must be within the longest line.
        if (i + 2 > kMaxLength) return false;
        const unsigned char c = p[i];
        if (isDigit(c)) {
            if (!isDigit(p[i + 1])) return false;  // a pair cut in two: the general steps
            lanes[i] = lanes[i + 1] = Lane::digit;
            // In "4142 43" the pair 42 extends the run at 0, while 43 starts a new run at 5 whose
            // output begins at byte 2.
            if (runs != 0 && unsigned(runStart[runs - 1]) + 2u * runPairs[runs - 1] == i) {
                ++runPairs[runs - 1];
            } else {
                if (runs == kMaxRuns) return false;
                runStart[runs] = uint8_t(i);
                runPairs[runs] = 1;
                runOut[runs] = uint8_t(bytes);
                ++runs;
            }
            ++bytes;
            i += 2;
        } else if (c == ' ') {
            fixed(i++);
        } else if (c == '*') {
            fixed(i++);
            while (i < kMaxLength && p[i] != '\n') lanes[i++] = Lane::free;
            // The free part may change its text from line to line but not its length, since the
            // line feed after it is a fixed lane.
            if (i == kMaxLength) return false;
            fixed(i++);
            break;
        } else if (c == '\r' && p[i + 1] == '\n') {
            fixed(i++);
            fixed(i++);
            break;
        } else if (c == '\n') {
            fixed(i++);
            break;
        } else {
            return false;
        }
    }

    // A line of digits alone goes as fast through the general steps, which read 32 digits at a
    // time, as through the 16-byte steps.
    if (!wide && runs == 1 && runStart[0] == 0 && i == 2u * bytes + (p[i - 2] == '\r' ? 2 : 1))
        return false;

    length_ = i;
    blocks_ = (i + 15) / 16;
    bytes_ = bytes;
    runs_ = runs;
    std::memcpy(runStart_, runStart, runs);
    std::memcpy(runPairs_, runPairs, runs);
    std::memcpy(runOut_, runOut, runs);
    allDigits_ = 0;
    for (unsigned b = 0; b < blocks_; ++b) {
        bool allDigits = true;
        alignas(16) unsigned char digits[16], fixedLanes[16], fixedBytes[16], free[16], after[16];
        for (unsigned k = 0; k < 16; ++k) {
            const unsigned at = 16 * b + k;
            const Lane lane = at < length_ ? lanes[at] : Lane::after;
            digits[k] = lane == Lane::digit || lane == Lane::address ? 0xFF : 0;
            fixedLanes[k] = lane == Lane::fixed ? 0xFF : 0;
            fixedBytes[k] = lane == Lane::fixed ? p[at] : 0;
            free[k] = lane == Lane::free ? 0xFF : 0;
            after[k] = lane == Lane::after ? 0xFF : 0;
            allDigits = allDigits && (lane == Lane::digit || lane == Lane::address);
        }
        // matches() then checks this block for digits alone and skips its masks.
        if (allDigits) allDigits_ |= 1u << b;
        digits_[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(digits));
        fixedLanes_[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(fixedLanes));
        fixed_[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(fixedBytes));
        free_[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(free));
        after_[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(after));
    }

    // Cleared first so that the wide layout of the replaced form is not used for this one. If
    // learnWide() fails, the line is still learnt, for the 16-byte steps.
    wideReady_ = false;
    if (wide) {
        uint8_t laneBytes[kMaxLength];
        uint8_t digitAt[kMaxLength];
        unsigned digits = 0;
        for (unsigned at = 0; at < length_; ++at) laneBytes[at] = uint8_t(lanes[at]);
        for (unsigned r = 0; r < runs; ++r) {
            for (unsigned k = 0; k < 2u * runPairs[r]; ++k)
                digitAt[digits++] = uint8_t(runStart[r] + k);
        }
        wideReady_ = learnWide(p, laneBytes, digitAt);
    }
    return true;
}

bool LineShape::learnWide(const unsigned char* p, const uint8_t* lanes, const uint8_t* digitAt) {
    Wide w;
    for (unsigned at = 0; at < length_; at += 32) {
        WideBlock& b = w.blocks[w.blockCount];
        std::memset(&b, 0, sizeof b);
        b.at = uint8_t(at);
        for (unsigned k = 0; k < 32 && at + k < length_; ++k) {
            const Lane lane = Lane(lanes[at + k]);
            if (lane == Lane::fixed) {
                b.bytes[k] = p[at + k];
                b.mustEqual |= 1u << k;
                b.tested |= 1u << k;
            } else if (lane == Lane::free) {
                // Tested but not in mustEqual, so the lane passes when it differs from a line
                // feed.
                b.bytes[k] = '\n';
                b.tested |= 1u << k;
            } else if (lane == Lane::address) {
                b.addressDigits |= 1u << k;
            }
        }
        // A block of pair digits alone is not kept, as those are checked while being decoded; its
        // slot is reused by the next block.
        if (b.tested != 0 || b.addressDigits != 0) ++w.blockCount;
    }
    const unsigned digits = 2 * bytes_;
    // 20 bytes have 40 digits, thus 3 halves and 2 pairs, with the last half missing.
    const unsigned halves = (digits + 15) / 16;
    w.pairCount = (halves + 1) / 2;
    for (unsigned j = 0; j < w.pairCount; ++j) {
        WidePair& pair = w.pairs[j];
        bool runs[2];
        for (unsigned h = 0; h < 2; ++h) {
            const unsigned first = 16 * (2 * j + h);
            // A missing half reads the first half's bytes again and keeps none of them.
            const unsigned start = first < digits ? digitAt[first] : digitAt[16 * 2 * j];
            pair.start[h] = uint8_t(start);
            runs[h] = first + 16 <= digits;
            for (unsigned k = 0; k < 16; ++k) {
                const unsigned d = first + k;
                uint8_t& fromFirst = pair.fromFirst[16 * h + k];
                uint8_t& fromSecond = pair.fromSecond[16 * h + k];
                fromFirst = fromSecond = 0x80;  // a zero byte
                pair.pad[16 * h + k] = 0;
                if (d >= digits) {
                    // A "0" passes the digit check, so places past the last digit cannot make a
                    // good line fail.
                    pair.pad[16 * h + k] = '0';
                    continue;
                }
                const unsigned offset = digitAt[d] - start;
                // Two 16-byte shuffles reach 32 bytes from the start. With a space after each
                // pair, the sixteenth digit is at offset 22, so it comes from index 6 of the
                // second.
                if (offset >= 32) return false;
                (offset < 16 ? fromFirst : fromSecond) = uint8_t(offset % 16);
                runs[h] = runs[h] && offset == k;
            }
        }
        // Whole halves that stand in a row need no shuffle: one 32-byte load if the second follows
        // the first directly, otherwise two loads of 16. A missing or partial half makes the pair
        // gathered.
        pair.load = !runs[0] || !runs[1]                  ? WidePair::Load::gathered
                    : pair.start[1] == pair.start[0] + 16 ? WidePair::Load::oneRun
                                                          : WidePair::Load::twoRuns;
    }
    wide_ = w;
    return true;
}

}  // namespace quarlex

#endif
