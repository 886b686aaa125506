// The terrain generator's source: uniformly distributed 32-bit floats in [0, 1), from a
// xoshiro256+ generator (fast enough to draw once per vertex of a large city at copying speed).
#pragma once

#include <cstdint>

namespace quarlex {

class UnitRandom {
  public:
    explicit UnitRandom(uint64_t seed);
    // The top 24 bits of a 64-bit draw, scaled: every value is exact and below 1.
    float next() { return static_cast<float>(nextBits() >> 40) * 0x1p-24f; }
    // A seed taken from the clock, different at each run.
    static uint64_t clockSeed();

  private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t nextBits() {
        const uint64_t result = s_[0] + s_[3];
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    uint64_t s_[4];
};

}  // namespace quarlex
