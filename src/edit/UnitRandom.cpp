#include "edit/UnitRandom.h"

#include <chrono>

namespace quarlex {

uint64_t UnitRandom::clockSeed() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint64_t>(wall) ^ (static_cast<uint64_t>(steady) * 0x9E3779B97F4A7C15ull);
}

}  // namespace quarlex
