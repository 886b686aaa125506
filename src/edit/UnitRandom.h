// The terrain generator's source: uniformly distributed 32-bit floats in [0, 1).
#pragma once

#include <cstdint>
#include <random>

namespace quarlex {

class UnitRandom {
public:
    explicit UnitRandom(uint64_t seed) : engine_(seed) {}
    // The top 24 bits of a 64-bit draw, scaled: every value is exact and below 1.
    float next() { return static_cast<float>(engine_() >> 40) * 0x1p-24f; }
    // A seed taken from the clock, different at each run.
    static uint64_t clockSeed();

private:
    std::mt19937_64 engine_;
};

}  // namespace quarlex
