#include "edit/UnitRandom.h"

#include <chrono>

namespace quarlex {

UnitRandom::UnitRandom(uint64_t seed) {
    // The state is spread from the seed by splitmix64, so that nearby seeds give unrelated runs
    // and the state is never all zeros.
    for (uint64_t& word : s_) {
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

uint64_t UnitRandom::clockSeed() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint64_t>(wall) ^ (static_cast<uint64_t>(steady) * 0x9E3779B97F4A7C15ull);
}

}  // namespace quarlex
